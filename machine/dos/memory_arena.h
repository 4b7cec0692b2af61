// The memory control block chain in simulated memory: allocation (first, best or last
// fit), release,
// resizing and the walk that the `mem` command and the loader rely on. The arena works
// on memory directly, so that a process's clean-up can run while a termination unwinds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/dos/dos_layout.h"
#include "machine/memory.h"

namespace machine {

struct ArenaBlock {
  uint16_t mcb = 0;  // segment of the header; the block itself starts at mcb + 1
  MemoryControlBlock header{};
  uint16_t segment() const { return static_cast<uint16_t>(mcb + 1); }
};

// Which free block an allocation takes (function 58h sets it for 48h): the lowest that
// fits, the smallest that fits, or the highest that fits (the block then comes from its
// top end).
enum class FitStrategy : uint8_t { kFirst = 0, kBest = 1, kLast = 2 };

struct ArenaResult {
  uint16_t error = 0;    // a DosError, 0 on success
  uint16_t segment = 0;  // the block, on success
  uint16_t largest = 0;  // on kErrorInsufficientMemory: the most that could be had
};

class MemoryArena {
 public:
  MemoryArena(Memory& memory, uint16_t first_mcb) : memory_(memory), first_(first_mcb) {}

  // Writes one free block from the first header up to `end_segment`.
  void format(uint16_t end_segment);
  // Every block in order; nullopt when a header is damaged or the chain runs past 640 KiB.
  std::optional<std::vector<ArenaBlock>> walk() const;
  std::optional<ArenaBlock> block_of(uint16_t segment) const;

  ArenaResult allocate(uint16_t paragraphs, uint16_t owner,
                       FitStrategy strategy = FitStrategy::kFirst);
  uint16_t release(uint16_t segment);
  // A grow beyond what follows the block fails with kErrorInsufficientMemory and leaves
  // the block as large as it could be made.
  ArenaResult resize(uint16_t segment, uint16_t paragraphs);
  uint16_t largest_free();
  void release_owned_by(uint16_t owner);

  void set_owner(uint16_t segment, uint16_t owner);
  void set_name(uint16_t segment, std::string_view name);

 private:
  MemoryControlBlock read(uint16_t mcb) const;
  void write(uint16_t mcb, const MemoryControlBlock& header);
  void merge_free_blocks();

  Memory& memory_;
  uint16_t first_;
};

}  // namespace machine
