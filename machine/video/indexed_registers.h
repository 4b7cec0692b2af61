// A bank of registers behind an index port and a data port, with the bits each register
// keeps (the sequencer and the graphics controller).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace machine {

template <std::size_t N>
class IndexedRegisters {
 public:
  constexpr IndexedRegisters(uint8_t index_mask, std::array<uint8_t, N> masks)
      : index_mask_(index_mask), masks_(masks) {}

  uint8_t index() const { return index_; }
  void select(uint8_t index) { index_ = static_cast<uint8_t>(index & index_mask_); }
  void write(uint8_t value) { set(index_, value); }
  // 0xFF for an index with no register behind it.
  uint8_t read() const { return index_ < N ? values_[index_] : 0xFF; }

  uint8_t operator[](std::size_t i) const { return i < N ? values_[i] : 0; }
  void set(std::size_t i, uint8_t value) {
    if (i < N) values_[i] = static_cast<uint8_t>(value & masks_[i]);
  }

 private:
  uint8_t index_mask_;
  std::array<uint8_t, N> masks_;
  uint8_t index_ = 0;
  std::array<uint8_t, N> values_{};
};

}  // namespace machine
