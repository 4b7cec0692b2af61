// The VGA's colour look-up table (DAC): 256 entries of three 6-bit components, written
// and read through auto-incrementing indices, and the pixel mask.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

class Dac {
 public:
  struct Colour {
    uint8_t red = 0, green = 0, blue = 0;
  };

  void set_read_index(uint8_t index);
  void set_write_index(uint8_t index);
  void write_data(uint8_t value);
  // A read advances the component counter; peek_data gives the same byte without that.
  uint8_t read_data();
  uint8_t peek_data() const;

  // 00h after a write index was set, 03h after a read index.
  uint8_t state() const { return reading_ ? 0x03 : 0x00; }
  uint8_t write_index() const { return write_index_; }
  uint8_t pixel_mask() const { return pixel_mask_; }
  void set_pixel_mask(uint8_t mask) { pixel_mask_ = mask; }
  const Colour& entry(uint8_t index) const { return entries_[index]; }

 private:
  static uint8_t component(const Colour& c, int n) {
    return n == 0 ? c.red : (n == 1 ? c.green : c.blue);
  }

  std::array<Colour, 256> entries_{};
  uint8_t read_index_ = 0;
  uint8_t write_index_ = 0;
  int read_component_ = 0;
  int write_component_ = 0;
  bool reading_ = false;
  uint8_t pixel_mask_ = 0xFF;
};

}  // namespace machine
