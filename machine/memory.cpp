/*
 * Moves blocks of bytes through the 1 MiB address space with the effects that single-byte accesses
 * would have. Transfers are cut into pieces that each stay inside one region, so a piece can go to
 * memcpy or to the adapter whole. Changes to the backing array are reported through
 * note_written(), from which take_written() later finds stale translated code. Only load() ignores
 * the regions and can therefore fill ROM.
 */
#include "machine/memory.h"

#include <algorithm>
#include <cstring>

namespace machine {

Memory::Memory() : bytes_(kAddressSpace, 0) {}

void Memory::load(uint32_t address, std::span<const uint8_t> data) {
  if (data.empty()) return;  // memcpy takes no null pointer, even for no bytes
  address &= kAddressSpace - 1;
  const auto first =
      static_cast<uint32_t>(std::min<std::size_t>(data.size(), kAddressSpace - address));
  std::memcpy(bytes_.data() + address, data.data(), first);
  std::memcpy(bytes_.data(), data.data() + first, data.size() - first);  // past 1 MiB it wraps
  if (first != 0) note_written(address, first);
  // The guard matters: with a count of 0 at address 0, the end computed in note_written() would
  // underflow and mark every block.
  if (data.size() > first) note_written(0, static_cast<uint32_t>(data.size() - first));
}

namespace {

enum class Region { kRam, kVideo, kRom };

// Expects an address already wrapped below 1 MiB.
Region region_of(uint32_t address) {
  if (address < kVideoWindowBegin) return Region::kRam;
  return address < kVideoWindowEnd ? Region::kVideo : Region::kRom;
}

// Bytes from `address` to the end of its region (RAM, the video window, ROM).
uint32_t room_in_region(uint32_t address) {
  switch (region_of(address)) {
    case Region::kRam:
      return kVideoWindowBegin - address;
    case Region::kVideo:
      return kVideoWindowEnd - address;
    case Region::kRom:
      break;
  }
  return kAddressSpace - address;
}

}  // namespace

void Memory::read_block(uint32_t address, std::span<uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const uint32_t at = (address + static_cast<uint32_t>(done)) & (kAddressSpace - 1);
    // For example, 32 bytes from 9FFF0h become 16 from RAM, then 16 from the adapter at A0000h.
    const auto n =
        static_cast<uint32_t>(std::min<std::size_t>(out.size() - done, room_in_region(at)));
    std::span<uint8_t> part = out.subspan(done, n);
    if (region_of(at) != Region::kVideo) {
      std::memcpy(part.data(), bytes_.data() + at, n);
    } else if (video_) {
      video_->memory_read_block(at, part);
    } else {
      std::fill(part.begin(), part.end(), uint8_t{0xFF});
    }
    done += n;
  }
}

void Memory::write_block(uint32_t address, std::span<const uint8_t> in) {
  std::size_t done = 0;
  while (done < in.size()) {
    const uint32_t at = (address + static_cast<uint32_t>(done)) & (kAddressSpace - 1);
    const auto n =
        static_cast<uint32_t>(std::min<std::size_t>(in.size() - done, room_in_region(at)));
    std::span<const uint8_t> part = in.subspan(done, n);
    switch (region_of(at)) {
      case Region::kRam:
        std::memcpy(bytes_.data() + at, part.data(), n);
        note_written(at, n);
        break;
      case Region::kVideo:
        if (video_) video_->memory_write_block(at, part);
        break;
      // The bytes are dropped but still counted, so a block running past FFFFFh continues in RAM
      // at 0.
      case Region::kRom:
        break;
    }
    done += n;
  }
}

void Memory::move(uint32_t from, uint32_t to, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const uint32_t src = (from + done) & (kAddressSpace - 1);
    const uint32_t dst = (to + done) & (kAddressSpace - 1);
    // The piece ends at whichever region boundary comes first, source or target, so one pair of
    // regions holds for all of it.
    const uint32_t n = std::min({count - done, room_in_region(src), room_in_region(dst)});
    const Region source = region_of(src);
    const Region target = region_of(dst);
    if (source != Region::kVideo && target == Region::kRom) {
      // Nothing to read with a side effect, nothing that takes the writes.
    } else if (source != Region::kVideo && target == Region::kRam) {
      note_written(dst, n);
      // A destination inside the source, above its start, sees its own bytes again.
      if (dst > src && dst < src + n) {
        // With src 100h, dst 101h and n 4, the byte at 100h fills 101h-104h; memmove would keep
        // the old bytes instead.
        for (uint32_t i = 0; i < n; ++i) bytes_[dst + i] = bytes_[src + i];
      } else {
        std::memmove(bytes_.data() + dst, bytes_.data() + src, n);
      }
    } else if (source == Region::kVideo && target == Region::kVideo) {
      // Handed over as one move, because reading everything before writing would change the
      // byte-by-byte order the adapter sees.
      if (video_) video_->memory_move(src, dst, n);
    } else if (source == Region::kVideo) {
      // The adapter is read even when the target is ROM, since reads may change its state. FFh
      // stands in when none is attached.
      std::vector<uint8_t> bytes(n, 0xFF);
      if (video_) video_->memory_read_block(src, bytes);
      if (target == Region::kRam) {
        std::memcpy(bytes_.data() + dst, bytes.data(), n);
        note_written(dst, n);
      }
    } else if (video_) {  // RAM or ROM into the video window
      video_->memory_write_block(dst, std::span<const uint8_t>(bytes_.data() + src, n));
    }
    done += n;
  }
}

}  // namespace machine
