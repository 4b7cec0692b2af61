// The CRT controller: the 6845 of the MDA and CGA and the EGA/VGA CRTC, with the
// values a program programmed and what they mean for the picture.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

enum class CrtcChip { kMc6845, kEga, kVga };

// What the monitor's beam runs through, in character clocks and scan lines.
struct BeamGeometry {
  int horizontal_total = 1;
  int horizontal_displayed = 1;
  int horizontal_retrace_start = 0;
  int horizontal_retrace_end = 0;  // exclusive
  int vertical_total = 1;
  int vertical_displayed = 1;
  int vertical_retrace_start = 0;
  int vertical_retrace_end = 0;  // exclusive
};

class Crtc {
 public:
  static constexpr int kRegisterCount = 0x19;

  // How the memory address counter turns into a display memory offset.
  enum class AddressMode { kByte, kWord, kDoubleWord };

  explicit Crtc(CrtcChip chip);

  CrtcChip chip() const { return chip_; }
  uint8_t index() const { return index_; }
  void select(uint8_t index) { index_ = static_cast<uint8_t>(index & 0x1F); }
  // The data port: write and read the selected register as a program sees it. A write
  // says whether it changed what the beam runs through (the cursor and start address
  // registers, written for every character printed, never do).
  bool write(uint8_t value) {
    // The cursor and start address registers, written on every character a program
    // prints, are never write-protected and leave the beam alone.
    if (static_cast<unsigned>(index_ - 0x0A) <= 0x0F - 0x0A) {
      const uint8_t mask = masks_[index_];
      regs_[index_] = static_cast<uint8_t>((regs_[index_] & ~mask) | (value & mask));
      return false;
    }
    return write_beam_register(value);
  }
  uint8_t read() const;

  // The stored value of a register (0 for indices the chip does not have).
  uint8_t value(uint8_t index) const { return index < kRegisterCount ? regs_[index] : 0; }

  // --- Decoded values ---
  uint16_t start_address() const { return word(0x0C); }
  uint16_t cursor_address() const { return word(0x0E); }
  int character_height() const { return (regs_[0x09] & 0x1F) + 1; }
  int cursor_start() const { return regs_[0x0A] & 0x1F; }
  int cursor_end() const { return regs_[0x0B] & 0x1F; }
  bool cursor_enabled() const;
  int columns() const;
  // Scan lines that show the picture (before any scan doubling).
  int vertical_displayed_lines() const;
  int text_rows() const;
  // Memory address counter units from one character row to the next.
  int row_pitch() const;
  // The scan line after which the display restarts at address 0 (split screen).
  int line_compare() const;
  AddressMode address_mode() const;
  // The display memory offset of a memory address counter value.
  uint32_t memory_offset(uint32_t counter) const;
  // Kept from the registers as they were last written: the status port reads it on
  // every poll.
  const BeamGeometry& beam_geometry() const { return geometry_; }

 private:
  uint16_t word(uint8_t high_index) const {
    return static_cast<uint16_t>((regs_[high_index] << 8) | regs_[high_index + 1]);
  }
  int overflow_bit(int bit, int shift) const { return ((regs_[0x07] >> bit) & 1) << shift; }
  bool write_protected(uint8_t index) const {
    return chip_ == CrtcChip::kVga && index <= 0x07 && (regs_[0x11] & 0x80) != 0;
  }

  // write() of the registers other than the cursor and start address.
  bool write_beam_register(uint8_t value);
  BeamGeometry compute_beam_geometry() const;

  CrtcChip chip_;
  uint8_t index_ = 0;
  std::array<uint8_t, kRegisterCount> regs_{};
  std::array<uint8_t, kRegisterCount> masks_{};  // bits each register keeps; 0 = ignored
  BeamGeometry geometry_;
};

}  // namespace machine
