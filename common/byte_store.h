// Where the bytes of a driver image live: the resident copy in the virtual PC's memory,
// reached through the processor at segment:offset, or a buffer holding the image, as the
// configurator keeps the driver file. The data block accessors work over either.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "platform/cpu.h"

namespace common {

// A byte-addressed store of one 64 KiB segment, little-endian words.
template <typename S>
concept ByteStore = requires(S s, uint16_t offset, uint8_t b, uint16_t w) {
  { s.read8(offset) } -> std::same_as<uint8_t>;
  { s.read16(offset) } -> std::same_as<uint16_t>;
  s.write8(offset, b);
  s.write16(offset, w);
  // Read-modify-write of one byte that no interrupt can split; returns the old value.
  { s.or8(offset, b) } -> std::same_as<uint8_t>;
  { s.and8(offset, b) } -> std::same_as<uint8_t>;
};

// The image in simulated memory at segment:0, through the processor (every access is an
// instruction of virtual time).
class CpuByteStore {
 public:
  CpuByteStore(platform::Cpu& cpu, uint16_t segment) : cpu_(&cpu), segment_(segment) {}

  uint16_t segment() const { return segment_; }
  platform::Cpu& cpu() const { return *cpu_; }

  uint8_t read8(uint16_t offset) { return cpu_->read8(segment_, offset); }
  uint16_t read16(uint16_t offset) { return cpu_->read16(segment_, offset); }
  void write8(uint16_t offset, uint8_t value) { cpu_->write8(segment_, offset, value); }
  void write16(uint16_t offset, uint16_t value) { cpu_->write16(segment_, offset, value); }
  uint8_t or8(uint16_t offset, uint8_t mask) {
    return cpu_->atomic8(segment_, offset, platform::AtomicOp::kOr, mask);
  }
  uint8_t and8(uint16_t offset, uint8_t mask) {
    return cpu_->atomic8(segment_, offset, platform::AtomicOp::kAnd, mask);
  }

 private:
  platform::Cpu* cpu_;
  uint16_t segment_;
};

// The image in a host buffer, offset 0 being the first byte of the data block. Offsets
// past the buffer read as 0 and are not written, so a short buffer is never overrun.
class SpanByteStore {
 public:
  explicit SpanByteStore(std::span<uint8_t> image) : image_(image) {}

  std::span<uint8_t> image() const { return image_; }

  uint8_t read8(uint16_t offset) { return offset < image_.size() ? image_[offset] : 0; }
  uint16_t read16(uint16_t offset) {
    return static_cast<uint16_t>(read8(offset) | (read8(next(offset)) << 8));
  }
  void write8(uint16_t offset, uint8_t value) {
    if (offset < image_.size()) image_[offset] = value;
  }
  void write16(uint16_t offset, uint16_t value) {
    write8(offset, static_cast<uint8_t>(value));
    write8(next(offset), static_cast<uint8_t>(value >> 8));
  }
  uint8_t or8(uint16_t offset, uint8_t mask) {
    uint8_t before = read8(offset);
    write8(offset, static_cast<uint8_t>(before | mask));
    return before;
  }
  uint8_t and8(uint16_t offset, uint8_t mask) {
    uint8_t before = read8(offset);
    write8(offset, static_cast<uint8_t>(before & mask));
    return before;
  }

 private:
  // A word at FFFFh wraps inside the segment, as on the processor.
  static uint16_t next(uint16_t offset) { return static_cast<uint16_t>(offset + 1); }
  std::span<uint8_t> image_;
};

static_assert(ByteStore<CpuByteStore>);
static_assert(ByteStore<SpanByteStore>);

}  // namespace common
