// The EGA/VGA attribute controller: one port (3C0h) that alternates between index and
// data, a flip-flop that reading the input status port resets, the 16 palette registers
// and the mode, overscan, plane enable, panning and (VGA) colour select registers.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

class AttributeController {
 public:
  static constexpr int kRegisterCount = 0x15;
  static constexpr uint8_t kModeControl = 0x10;
  static constexpr uint8_t kPaletteSource = 0x20;  // index bit 5: the display uses the palette

  explicit AttributeController(bool vga) : vga_(vga) {}

  void write_port(uint8_t value);
  void reset_flip_flop() { expect_data_ = false; }
  bool expects_data() const { return expect_data_; }
  // VGA read-back: the index (with bit 5) at 3C0h, the selected register at 3C1h.
  uint8_t index_byte() const { return index_; }
  uint8_t read_data() const;

  uint8_t value(uint8_t index) const { return index < kRegisterCount ? regs_[index] : 0; }
  bool palette_source() const { return (index_ & kPaletteSource) != 0; }
  bool graphics_mode() const { return (regs_[kModeControl] & 0x01) != 0; }
  bool line_graphics() const { return (regs_[kModeControl] & 0x04) != 0; }

 private:
  int register_count() const { return vga_ ? kRegisterCount : kRegisterCount - 1; }

  bool vga_;
  bool expect_data_ = false;
  uint8_t index_ = 0;
  std::array<uint8_t, kRegisterCount> regs_{};
};

}  // namespace machine
