// One megabyte of address space: RAM below 640 KiB, the video window at A0000h-BFFFFh
// routed to the adapter, and ROM from C0000h up that programs cannot write.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace machine {

inline constexpr uint32_t kAddressSpace = 0x100000;
inline constexpr uint32_t kConventionalTop = 0xA0000;
inline constexpr uint32_t kVideoWindowBegin = 0xA0000;
inline constexpr uint32_t kVideoWindowEnd = 0xC0000;
inline constexpr uint32_t kRomBegin = 0xC0000;

inline constexpr uint32_t linear(uint16_t seg, uint16_t off) {
  return ((static_cast<uint32_t>(seg) << 4) + off) & (kAddressSpace - 1);
}

// What the video adapter offers on the memory bus.
class MemoryMappedDevice {
 public:
  virtual ~MemoryMappedDevice() = default;
  virtual uint8_t memory_read(uint32_t address) = 0;
  virtual void memory_write(uint32_t address, uint8_t value) = 0;
  // An inspector's read: no latch or other state changes.
  virtual uint8_t memory_peek(uint32_t address) const = 0;

  // Blocks within the window, each byte as memory_read() or memory_write() takes it, in
  // order; a device overrides these to take a short way where its mapping allows.
  virtual void memory_read_block(uint32_t address, std::span<uint8_t> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = memory_read(address + static_cast<uint32_t>(i));
    }
  }
  virtual void memory_write_block(uint32_t address, std::span<const uint8_t> in) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      memory_write(address + static_cast<uint32_t>(i), in[i]);
    }
  }
  // Byte i read from `from + i`, then written to `to + i`, forward (REP MOVSB).
  virtual void memory_move(uint32_t from, uint32_t to, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) memory_write(to + i, memory_read(from + i));
  }
};

class Memory {
 public:
  Memory();

  void attach_video(MemoryMappedDevice* device) { video_ = device; }

  uint8_t read(uint32_t address) {
    address &= kAddressSpace - 1;
    if (address >= kVideoWindowBegin && address < kVideoWindowEnd) {
      return video_ ? video_->memory_read(address) : 0xFF;
    }
    return bytes_[address];
  }
  void write(uint32_t address, uint8_t value) {
    address &= kAddressSpace - 1;
    if (address >= kVideoWindowBegin && address < kVideoWindowEnd) {
      if (video_) video_->memory_write(address, value);
      return;
    }
    if (address >= kRomBegin) return;  // ROM
    bytes_[address] = value;
    note_written(address, 1);
  }
  uint8_t peek(uint32_t address) const {
    address &= kAddressSpace - 1;
    if (address >= kVideoWindowBegin && address < kVideoWindowEnd) {
      return video_ ? video_->memory_peek(address) : 0xFF;
    }
    return bytes_[address];
  }
  uint16_t peek16(uint32_t address) const {
    return static_cast<uint16_t>(peek(address) | (peek(address + 1) << 8));
  }
  // A word at `address` and `address + 1` (little-endian), as two byte accesses would
  // do it; both bytes in plain RAM take the short way.
  uint16_t read16(uint32_t address) {
    address &= kAddressSpace - 1;
    if (address + 1 < kVideoWindowBegin) {
      return static_cast<uint16_t>(bytes_[address] | (bytes_[address + 1] << 8));
    }
    return static_cast<uint16_t>(read(address) | (read(address + 1) << 8));
  }
  void write16(uint32_t address, uint16_t value) {
    address &= kAddressSpace - 1;
    if (address + 1 < kVideoWindowBegin) {
      bytes_[address] = static_cast<uint8_t>(value);
      bytes_[address + 1] = static_cast<uint8_t>(value >> 8);
      note_written(address, 2);
      return;
    }
    write(address, static_cast<uint8_t>(value));
    write(address + 1, static_cast<uint8_t>(value >> 8));
  }
  // The `count` bytes from `address` on, where they all lie in a row in plain RAM or ROM
  // (not in the video window, not wrapping); nullptr otherwise.
  const uint8_t* plain_bytes(uint32_t address, uint32_t count) const {
    address &= kAddressSpace - 1;
    const bool plain = address + count <= kVideoWindowBegin ||
                       (address >= kVideoWindowEnd && address + count <= kAddressSpace);
    return plain ? bytes_.data() + address : nullptr;
  }
  // What peek() gives for each byte from `address` on (wrapping at 1 MiB).
  void peek_block(uint32_t address, std::span<uint8_t> out) const {
    address &= kAddressSpace - 1;
    const bool plain = address + out.size() <= kVideoWindowBegin ||
                       (address >= kVideoWindowEnd && address + out.size() <= kAddressSpace);
    if (plain) {
      std::copy_n(bytes_.begin() + address, out.size(), out.begin());
      return;
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = peek(address + static_cast<uint32_t>(i));
  }

  // Blocks of consecutive addresses (wrapping at 1 MiB), each byte as read() and
  // write() take it, in order: RAM at memory speed, the video window through the
  // adapter's block transfers.
  void read_block(uint32_t address, std::span<uint8_t> out);
  void write_block(uint32_t address, std::span<const uint8_t> in);
  // Byte i read from `from + i`, then written to `to + i`, forward, as REP MOVSB does:
  // a destination just above an overlapping source repeats its bytes.
  void move(uint32_t from, uint32_t to, uint32_t count);

  // Direct RAM/ROM access for the machine's own firmware (no device routing, no ROM
  // protection): power-on tables, ROM fonts, tests.
  void load(uint32_t address, std::span<const uint8_t> data);
  // A reference into RAM may be written through, up to kRamReferenceBytes from it (a
  // frame, a field of the BIOS data area): those count as written.
  static constexpr uint32_t kRamReferenceBytes = 16;
  uint8_t& ram(uint32_t address) {
    address &= kAddressSpace - 1;
    written_[address / kWrittenBlock] = 1;
    written_[std::min(address + kRamReferenceBytes - 1, kAddressSpace - 1) / kWrittenBlock] = 1;
    any_written_ = true;
    return bytes_[address];
  }
  // The byte at `address` for reading only.
  const uint8_t* ram_bytes(uint32_t address) const {
    return bytes_.data() + (address & (kAddressSpace - 1));
  }
  uint16_t ram16(uint32_t address) const {
    return static_cast<uint16_t>(bytes_[address & (kAddressSpace - 1)] |
                                 (bytes_[(address + 1) & (kAddressSpace - 1)] << 8));
  }
  void poke16(uint32_t address, uint16_t value) {
    ram(address) = static_cast<uint8_t>(value);
    ram(address + 1) = static_cast<uint8_t>(value >> 8);
  }

  // The whole address space as one array (the video window's bytes there are unused):
  // the guest processor maps RAM and ROM from it.
  uint8_t* host_bytes() { return bytes_.data(); }

  // RAM and ROM written by anything but guest code are marked in blocks of kWrittenBlock
  // bytes: code the processor translated from them may be stale. Calls `each(begin, end)`
  // for every run of marked blocks and clears the marks.
  static constexpr uint32_t kWrittenBlock = 256;
  void note_written(uint32_t address, uint32_t count) {
    const uint32_t first = address / kWrittenBlock;
    const uint32_t last = std::min(address + count - 1, kAddressSpace - 1) / kWrittenBlock;
    written_[first] = 1;
    if (last != first) [[unlikely]] {
      std::fill(written_.begin() + first + 1, written_.begin() + last + 1, uint8_t{1});
    }
    any_written_ = true;
  }
  template <typename Each>
  void take_written(Each each) {
    if (!any_written_) return;
    any_written_ = false;
    uint32_t b = 0;
    while (b < kWrittenBlocks) {
      if (b % 8 == 0) {
        uint64_t eight = 0;  // marks are looked at eight at a time: most are clear
        std::memcpy(&eight, written_.data() + b, sizeof eight);
        if (eight == 0) {
          b += sizeof eight;
          continue;
        }
      }
      if (written_[b] == 0) {
        ++b;
        continue;
      }
      const uint32_t run_begin = b;
      while (b < kWrittenBlocks && written_[b] != 0) written_[b++] = 0;
      each(run_begin * kWrittenBlock, b * kWrittenBlock);
    }
  }

 private:
  static constexpr uint32_t kWrittenBlocks = kAddressSpace / kWrittenBlock;
  std::vector<uint8_t> bytes_;
  MemoryMappedDevice* video_ = nullptr;
  std::array<uint8_t, kWrittenBlocks> written_{};  // 1: the block was written
  bool any_written_ = false;
};

}  // namespace machine
