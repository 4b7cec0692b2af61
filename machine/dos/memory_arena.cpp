/*
 * Keeps a DOS memory arena as a chain of headers inside emulated memory, each one paragraph long
 * and directly below the block it describes. Operations that search or reshape the chain first
 * walk it into a vector of copies, so a change counts only once write puts the header back. A walk
 * that meets a bad header gives nothing, and callers then leave the chain alone. Splits and merges
 * keep the next header at mcb + 1 + size and hand the last-block mark to whichever block ends up
 * highest.
 */
#include "machine/dos/memory_arena.h"

#include <algorithm>

#include "machine/dos/dos_errors.h"

namespace machine {

MemoryControlBlock MemoryArena::read(uint16_t mcb) const {
  return load_struct<MemoryControlBlock>(memory_, linear(mcb, 0));
}

void MemoryArena::write(uint16_t mcb, const MemoryControlBlock& header) {
  store_struct(memory_, linear(mcb, 0), header);
}

void MemoryArena::format(uint16_t end_segment) {
  MemoryControlBlock h{};
  h.type = kMcbLast;
  h.owner = kMcbOwnerFree;
  // One paragraph goes to the header itself: from 0x1000 to an end of 0xA000 the size is 0x8FFF.
  h.size = static_cast<uint16_t>(end_segment - first_ - 1);
  write(first_, h);
}

std::optional<std::vector<ArenaBlock>> MemoryArena::walk() const {
  std::vector<ArenaBlock> blocks;
  // Held in 32 bits so that a large size runs past the end check below instead of wrapping to a
  // low segment. Even a block of size 0 advances by one, so the loop ends.
  uint32_t mcb = first_;
  while (true) {
    if (mcb >= kMemoryEndSegment) return std::nullopt;
    MemoryControlBlock h = read(static_cast<uint16_t>(mcb));
    if (h.type != kMcbMiddle && h.type != kMcbLast) return std::nullopt;
    blocks.push_back({static_cast<uint16_t>(mcb), h});
    if (h.type == kMcbLast) return blocks;
    mcb += 1u + h.size;
  }
}

std::optional<ArenaBlock> MemoryArena::block_of(uint16_t segment) const {
  auto blocks = walk();
  if (!blocks) return std::nullopt;
  for (const ArenaBlock& b : *blocks) {
    if (b.segment() == segment) return b;
  }
  return std::nullopt;
}

// DOS merges neighbouring free blocks lazily; doing it after each change keeps the chain
// as short as `mem` would show it after DOS's own merging.
void MemoryArena::merge_free_blocks() {
  auto blocks = walk();
  if (!blocks) return;
  for (std::size_t i = 0; i < blocks->size();) {
    ArenaBlock& b = (*blocks)[i];
    std::size_t j = i + 1;
    if (b.header.owner == kMcbOwnerFree) {
      uint32_t size = b.header.size;
      uint8_t type = b.header.type;
      while (j < blocks->size() && (*blocks)[j].header.owner == kMcbOwnerFree) {
        // Each absorbed block also gives up its header paragraph: free sizes 4, 2 and 3 become 4 +
        // 1 + 2 + 1 + 3 = 11.
        size += 1u + (*blocks)[j].header.size;
        // The type of the last block absorbed is kept, so a run that reaches the end of the chain
        // still ends it.
        type = (*blocks)[j].header.type;
        ++j;
      }
      if (j != i + 1) {
        b.header.size = static_cast<uint16_t>(size);
        b.header.type = type;
        write(b.mcb, b.header);
      }
    }
    i = j;
  }
}

ArenaResult MemoryArena::allocate(uint16_t paragraphs, uint16_t owner, FitStrategy strategy) {
  merge_free_blocks();
  auto blocks = walk();
  if (!blocks) return {kErrorArenaTrashed, 0, 0};
  uint16_t largest = 0;
  ArenaBlock* chosen = nullptr;
  for (ArenaBlock& b : *blocks) {
    if (b.header.owner != kMcbOwnerFree) continue;
    largest = std::max<uint16_t>(largest, uint16_t{b.header.size});
    if (b.header.size < paragraphs) continue;
    // Blocks come in rising address order, so kLast lets each later fit replace the one before and
    // ends with the highest. kBest needs a strictly smaller block, so of equal sizes the lowest
    // wins.
    const bool better = chosen == nullptr || strategy == FitStrategy::kLast ||
                        (strategy == FitStrategy::kBest && b.header.size < chosen->header.size);
    if (better) chosen = &b;
    // Stopping early leaves largest incomplete, which is harmless because it is reported only when
    // nothing was chosen.
    if (strategy == FitStrategy::kFirst) break;
  }
  if (!chosen) return {kErrorInsufficientMemory, 0, largest};
  ArenaBlock b = *chosen;
  if (b.header.size > paragraphs) {
    // The new header costs a paragraph, so a block just one larger than asked leaves a free rest
    // of size 0.
    const auto rest_size = static_cast<uint16_t>(b.header.size - paragraphs - 1);
    MemoryControlBlock split{};
    if (strategy == FitStrategy::kLast) {  // the free rest stays below the new block
      split = b.header;
      split.size = rest_size;
      split.type = kMcbMiddle;
      write(b.mcb, split);
      // With a block of 0x100 at 0x1000 and 0x20 wanted, the rest is 0xDF and the new header sits
      // at 0x10E0. It keeps the original type, as it now ends where the old block did.
      b.mcb = static_cast<uint16_t>(b.mcb + 1 + rest_size);
    } else {
      split.type = b.header.type;
      split.owner = kMcbOwnerFree;
      split.size = rest_size;
      write(static_cast<uint16_t>(b.mcb + 1 + paragraphs), split);
      b.header.type = kMcbMiddle;
    }
    b.header.size = paragraphs;
  }
  b.header.owner = owner;
  std::fill(std::begin(b.header.name), std::end(b.header.name), '\0');
  write(b.mcb, b.header);
  return {kDosOk, b.segment(), 0};
}

uint16_t MemoryArena::release(uint16_t segment) {
  auto block = block_of(segment);
  // block_of gives nothing both for an unknown segment and for a broken chain; a second walk tells
  // them apart.
  if (!block) return walk() ? kErrorInvalidBlock : kErrorArenaTrashed;
  block->header.owner = kMcbOwnerFree;
  write(block->mcb, block->header);
  merge_free_blocks();
  return kDosOk;
}

ArenaResult MemoryArena::resize(uint16_t segment, uint16_t paragraphs) {
  auto blocks = walk();
  if (!blocks) return {kErrorArenaTrashed, 0, 0};
  auto it = std::find_if(blocks->begin(), blocks->end(),
                         [&](const ArenaBlock& b) { return b.segment() == segment; });
  if (it == blocks->end()) return {kErrorInvalidBlock, 0, 0};
  ArenaBlock block = *it;
  // What this block can reach: itself and the free blocks right behind it.
  uint32_t reach = block.header.size;
  uint8_t last_type = block.header.type;
  for (auto next = it + 1; next != blocks->end() && next->header.owner == kMcbOwnerFree; ++next) {
    // A block of 0x10 followed by free blocks of 8 and 4 reaches 0x10 + 9 + 5 = 0x1E.
    reach += 1u + next->header.size;
    last_type = next->header.type;
  }
  // A grow that cannot be met in full still takes all the block can reach, as DOS does.
  const bool short_of_memory = paragraphs > reach;
  if (short_of_memory) paragraphs = static_cast<uint16_t>(reach);
  const ArenaResult done =
      short_of_memory ? ArenaResult{kErrorInsufficientMemory, 0, static_cast<uint16_t>(reach)}
                      : ArenaResult{kDosOk, segment, 0};
  // Also taken by a failed grow with no free neighbour, where reach is the present size and there
  // is nothing to write.
  if (paragraphs == block.header.size) return done;
  if (paragraphs > block.header.size) {
    block.header.size = static_cast<uint16_t>(reach);  // swallow the free neighbours
    block.header.type = last_type;
  }
  // Trims a plain shrink and a grow that swallowed too much alike: with a reach of 0x1E and 0x18
  // wanted, a free rest of 5 is split off. After a shrink, the merge below joins the rest to any
  // free block behind it.
  if (paragraphs < block.header.size) {
    MemoryControlBlock rest{};
    rest.type = block.header.type;
    rest.owner = kMcbOwnerFree;
    rest.size = static_cast<uint16_t>(block.header.size - paragraphs - 1);
    write(static_cast<uint16_t>(block.mcb + 1 + paragraphs), rest);
    block.header.type = kMcbMiddle;
    block.header.size = paragraphs;
  }
  write(block.mcb, block.header);
  merge_free_blocks();
  return done;
}

uint16_t MemoryArena::largest_free() {
  merge_free_blocks();
  uint16_t largest = 0;
  if (auto blocks = walk()) {
    for (const ArenaBlock& b : *blocks) {
      if (b.header.owner == kMcbOwnerFree)
        largest = std::max<uint16_t>(largest, uint16_t{b.header.size});
    }
  }
  return largest;
}

void MemoryArena::release_owned_by(uint16_t owner) {
  auto blocks = walk();
  if (!blocks) return;
  for (ArenaBlock& b : *blocks) {
    if (b.header.owner != owner) continue;
    // Merging waits until the loop is over, since it would make the copied headers out of date.
    b.header.owner = kMcbOwnerFree;
    write(b.mcb, b.header);
  }
  merge_free_blocks();
}

void MemoryArena::set_owner(uint16_t segment, uint16_t owner) {
  // The header is taken from the paragraph below without a walk, so segment must be the start of a
  // real block.
  MemoryControlBlock h = read(static_cast<uint16_t>(segment - 1));
  h.owner = owner;
  write(static_cast<uint16_t>(segment - 1), h);
}

void MemoryArena::set_name(uint16_t segment, std::string_view name) {
  MemoryControlBlock h = read(static_cast<uint16_t>(segment - 1));
  // Longer names are cut and shorter ones padded with zeros; a name that fills the field has no
  // terminator.
  for (std::size_t i = 0; i < sizeof h.name; ++i) h.name[i] = i < name.size() ? name[i] : '\0';
  write(static_cast<uint16_t>(segment - 1), h);
}

}  // namespace machine
