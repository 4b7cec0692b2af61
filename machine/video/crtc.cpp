#include "machine/video/crtc.h"

#include <algorithm>
#include <climits>

namespace machine {

namespace {

// What a data port read of a register gives.
enum class ReadBack : uint8_t {
  kValue,     // the stored value
  kZero,      // a write-only 6845 register
  kFloat,     // nothing drives the bus
  kLightPen,  // the light pen latch, which nobody strikes here
};

struct RegisterTraits {
  uint8_t mask;  // bits the register keeps; 0 = writes are ignored
  ReadBack read;
};

using TraitsTable = std::array<RegisterTraits, Crtc::kRegisterCount>;

constexpr RegisterTraits kWriteOnly6845{0xFF, ReadBack::kZero};
constexpr RegisterTraits kAbsent{0x00, ReadBack::kFloat};

constexpr TraitsTable kMc6845Traits = {{
    kWriteOnly6845,               // 00 horizontal total
    kWriteOnly6845,               // 01 horizontal displayed
    kWriteOnly6845,               // 02 horizontal sync position
    kWriteOnly6845,               // 03 sync widths
    {0x7F, ReadBack::kZero},      // 04 vertical total
    {0x1F, ReadBack::kZero},      // 05 vertical total adjust
    {0x7F, ReadBack::kZero},      // 06 vertical displayed
    {0x7F, ReadBack::kZero},      // 07 vertical sync position
    {0x03, ReadBack::kZero},      // 08 interlace mode
    {0x1F, ReadBack::kZero},      // 09 maximum scan line
    {0x7F, ReadBack::kZero},      // 0A cursor start and blink mode
    {0x1F, ReadBack::kZero},      // 0B cursor end
    {0x3F, ReadBack::kZero},      // 0C start address high
    kWriteOnly6845,               // 0D start address low
    {0x3F, ReadBack::kValue},     // 0E cursor address high
    {0xFF, ReadBack::kValue},     // 0F cursor address low
    {0x00, ReadBack::kLightPen},  // 10 light pen high
    {0x00, ReadBack::kLightPen},  // 11 light pen low
    kAbsent,
    kAbsent,
    kAbsent,
    kAbsent,
    kAbsent,
    kAbsent,
    kAbsent,
}};

// The EGA lets a program read back only the addresses and the light pen; writes to
// 10h/11h program the vertical retrace while reads give the light pen latch.
constexpr RegisterTraits kEgaHidden{0xFF, ReadBack::kFloat};
constexpr TraitsTable kEgaTraits = {{
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    {0xFF, ReadBack::kValue},     // 0C start address high
    {0xFF, ReadBack::kValue},     // 0D start address low
    {0xFF, ReadBack::kValue},     // 0E cursor location high
    {0xFF, ReadBack::kValue},     // 0F cursor location low
    {0xFF, ReadBack::kLightPen},  // 10 vertical retrace start / light pen high
    {0xFF, ReadBack::kLightPen},  // 11 vertical retrace end / light pen low
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
    kEgaHidden,
}};

constexpr TraitsTable kVgaTraits = [] {
  TraitsTable t{};
  for (RegisterTraits& s : t) s = {0xFF, ReadBack::kValue};
  return t;
}();

const TraitsTable& traits_of(CrtcChip chip) {
  switch (chip) {
    case CrtcChip::kMc6845:
      return kMc6845Traits;
    case CrtcChip::kEga:
      return kEgaTraits;
    case CrtcChip::kVga:
      break;
  }
  return kVgaTraits;
}

// Lines (or character clocks) from a start value until the counter's low bits match an
// end value, as EGA/VGA retrace end registers work.
int span_to_match(int start, int end_bits, int width_mask) {
  int span = (end_bits - start) & width_mask;
  return span == 0 ? width_mask + 1 : span;
}

}  // namespace

Crtc::Crtc(CrtcChip chip) : chip_(chip), geometry_(compute_beam_geometry()) {
  const TraitsTable& traits = traits_of(chip);
  for (std::size_t i = 0; i < traits.size(); ++i) masks_[i] = traits[i].mask;
}

bool Crtc::write_beam_register(uint8_t value) {
  if (index_ >= kRegisterCount) return false;
  const uint8_t mask = masks_[index_];
  uint8_t keep = static_cast<uint8_t>(~mask);
  if (write_protected(index_)) {
    if (index_ != 0x07) return false;
    keep = static_cast<uint8_t>(~0x10);  // line compare bit 8 stays writable
  }
  const auto stored = static_cast<uint8_t>((regs_[index_] & keep) | (value & ~keep & mask));
  if (stored == regs_[index_]) return false;
  regs_[index_] = stored;
  geometry_ = compute_beam_geometry();
  return true;
}

uint8_t Crtc::read() const {
  if (index_ >= kRegisterCount) return 0xFF;
  switch (traits_of(chip_)[index_].read) {
    case ReadBack::kValue:
      return regs_[index_];
    case ReadBack::kZero:
    case ReadBack::kLightPen:
      return 0x00;
    case ReadBack::kFloat:
      break;
  }
  return 0xFF;
}

bool Crtc::cursor_enabled() const {
  switch (chip_) {
    case CrtcChip::kMc6845:
      return (regs_[0x0A] & 0x60) != 0x20;  // blink mode 01: no cursor
    case CrtcChip::kEga:
      return true;  // the EGA hides the cursor by starting it below the cell
    case CrtcChip::kVga:
      break;
  }
  return (regs_[0x0A] & 0x20) == 0;
}

int Crtc::columns() const {
  return chip_ == CrtcChip::kMc6845 ? regs_[0x01] : regs_[0x01] + 1;
}

int Crtc::vertical_displayed_lines() const {
  if (chip_ == CrtcChip::kMc6845) return regs_[0x06] * character_height();
  int end = regs_[0x12] | overflow_bit(1, 8);
  if (chip_ == CrtcChip::kVga) end |= overflow_bit(6, 9);
  return end + 1;
}

int Crtc::text_rows() const {
  if (chip_ == CrtcChip::kMc6845) return regs_[0x06];
  int lines_per_row = character_height();
  if (chip_ == CrtcChip::kVga && (regs_[0x09] & 0x80) != 0) lines_per_row *= 2;
  return vertical_displayed_lines() / lines_per_row;
}

int Crtc::row_pitch() const {
  return chip_ == CrtcChip::kMc6845 ? regs_[0x01] : 2 * regs_[0x13];
}

int Crtc::line_compare() const {
  if (chip_ == CrtcChip::kMc6845) return INT_MAX;
  int line = regs_[0x18] | overflow_bit(4, 8);
  if (chip_ == CrtcChip::kVga) line |= ((regs_[0x09] >> 6) & 1) << 9;
  return line;
}

Crtc::AddressMode Crtc::address_mode() const {
  if (chip_ == CrtcChip::kMc6845) return AddressMode::kWord;
  if (chip_ == CrtcChip::kVga && (regs_[0x14] & 0x40) != 0) return AddressMode::kDoubleWord;
  return (regs_[0x17] & 0x40) != 0 ? AddressMode::kByte : AddressMode::kWord;
}

uint32_t Crtc::memory_offset(uint32_t counter) const {
  if (chip_ == CrtcChip::kMc6845) return (counter << 1) & 0xFFFF;
  switch (address_mode()) {
    case AddressMode::kByte:
      return counter & 0xFFFF;
    case AddressMode::kWord: {
      int wrap_bit = (regs_[0x17] & 0x20) != 0 ? 15 : 13;
      return ((counter << 1) | ((counter >> wrap_bit) & 1)) & 0xFFFF;
    }
    case AddressMode::kDoubleWord:
      break;
  }
  return ((counter << 2) | ((counter >> 12) & 3)) & 0xFFFF;
}

BeamGeometry Crtc::compute_beam_geometry() const {
  BeamGeometry g;
  if (chip_ == CrtcChip::kMc6845) {
    int height = character_height();
    g.horizontal_total = regs_[0x00] + 1;
    g.horizontal_displayed = regs_[0x01];
    g.horizontal_retrace_start = regs_[0x02];
    int sync_width = regs_[0x03] & 0x0F;
    g.horizontal_retrace_end = g.horizontal_retrace_start + (sync_width == 0 ? 16 : sync_width);
    g.vertical_total = (regs_[0x04] + 1) * height + regs_[0x05];
    g.vertical_displayed = regs_[0x06] * height;
    g.vertical_retrace_start = regs_[0x07] * height;
    g.vertical_retrace_end = g.vertical_retrace_start + 16;  // the 6845's fixed sync width
  } else {
    bool vga = chip_ == CrtcChip::kVga;
    g.horizontal_total = regs_[0x00] + (vga ? 5 : 2);
    g.horizontal_displayed = regs_[0x01] + 1;
    g.horizontal_retrace_start = regs_[0x04];
    g.horizontal_retrace_end = regs_[0x04] + span_to_match(regs_[0x04], regs_[0x05] & 0x1F, 0x1F);
    int total = regs_[0x06] | overflow_bit(0, 8);
    if (vga) total |= overflow_bit(5, 9);
    g.vertical_total = total + (vga ? 2 : 1);
    g.vertical_displayed = vertical_displayed_lines();
    int retrace = regs_[0x10] | overflow_bit(2, 8);
    if (vga) retrace |= overflow_bit(7, 9);
    g.vertical_retrace_start = retrace;
    g.vertical_retrace_end = retrace + span_to_match(retrace, regs_[0x11] & 0x0F, 0x0F);
  }
  // Registers that describe no sensible picture still give a beam that runs.
  g.horizontal_total = std::max(g.horizontal_total, 1);
  g.vertical_total = std::max(g.vertical_total, 1);
  g.horizontal_displayed = std::clamp(g.horizontal_displayed, 0, g.horizontal_total);
  g.vertical_displayed = std::clamp(g.vertical_displayed, 0, g.vertical_total);
  return g;
}

}  // namespace machine
