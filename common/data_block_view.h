// Typed access to a driver data block over any byte store: the resident copy through the
// processor, or the configurator's image buffer.
#pragma once

#include <cstdint>
#include <span>

#include "common/byte_store.h"
#include "common/data_block_fields.h"
#include "platform/cpu.h"

namespace common {

template <ByteStore Store>
class DataBlockView {
 public:
  explicit DataBlockView(Store store) : store_(store) {}

  Store& store() { return store_; }

  uint8_t get(Field<uint8_t> f) { return store_.read8(f.offset); }
  uint16_t get(Field<uint16_t> f) { return store_.read16(f.offset); }
  platform::FarPtr get(Field<platform::FarPtr> f) {
    uint16_t offset = store_.read16(f.offset);
    return {store_.read16(static_cast<uint16_t>(f.offset + 2)), offset};
  }
  void set(Field<uint8_t> f, uint8_t v) { store_.write8(f.offset, v); }
  void set(Field<uint16_t> f, uint16_t v) { store_.write16(f.offset, v); }
  void set(Field<platform::FarPtr> f, platform::FarPtr p) {
    store_.write16(f.offset, p.offset);
    store_.write16(static_cast<uint16_t>(f.offset + 2), p.segment);
  }

  // mode_flags changes are single read-modify-writes, never split by an interrupt.
  bool has_mode(uint8_t mask) { return (get(field::mode_flags) & mask) != 0; }
  void set_mode_bits(uint8_t mask) { store_.or8(field::mode_flags.offset, mask); }
  void clear_mode_bits(uint8_t mask) {
    store_.and8(field::mode_flags.offset, static_cast<uint8_t>(~mask));
  }

  // Byte runs (names, labels, layout tables).
  void read_bytes(uint16_t offset, std::span<uint8_t> out) {
    for (uint8_t& b : out) b = store_.read8(offset++);
  }
  void write_bytes(uint16_t offset, std::span<const uint8_t> in) {
    for (uint8_t b : in) store_.write8(offset++, b);
  }

 private:
  Store store_;
};

using ResidentBlock = DataBlockView<CpuByteStore>;
using ImageBlock = DataBlockView<SpanByteStore>;

}  // namespace common
