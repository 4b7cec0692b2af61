// How many rows the CRT controller displays: one more for the 26th line. A CGA counts
// character rows in register 06h; a VGA counts scan lines, so the display end and the
// blanking move down by one character height and the frame grows to make room. An EGA
// without VGA has write-only timing registers whose BIOS values the driver cannot know,
// so it is left alone and the line, drawn in memory, stays out of sight.
#include <array>

#include "common/data_block_fields.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/status/status_line.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr uint16_t kCgaCrtcIndex = 0x3D4;  // a CGA's CRTC, whatever 0000:0463 says
constexpr uint8_t kCgaVerticalDisplayed = 0x06;
constexpr uint8_t kCgaRowsWithLine = 0x1A;
constexpr uint8_t kCgaRows = 0x19;

enum VgaRegister : uint8_t {
  kVerticalTotal = 0x06,
  kVerticalRetraceStart = 0x10,
  kVerticalRetraceEnd = 0x11,  // bit 7 protects registers 00h-07h
  kVerticalDisplayEnd = 0x12,
  kStartVerticalBlanking = 0x15,
  kEndVerticalBlanking = 0x16,
};
constexpr uint8_t kRetraceEndUnprotected = 0x0E;
constexpr uint8_t kRetraceEndProtected = 0x8E;
constexpr uint8_t kVerticalTotalToBlankingEnd = 6;
constexpr uint8_t kDisplayEndToBlankingStart = 7;

struct RegisterWrite {
  uint8_t index;
  uint8_t value;
};

// Index, then value. An interrupt between the two could leave a different index behind
// (a hot key hiding the line from the keyboard interrupt), so the pair is not split.
void write_crtc(platform::Cpu& cpu, uint16_t base, RegisterWrite w) {
  const uint16_t flags = cpu.save_flags();
  cpu.cli();
  cpu.out8(base, w.index);
  cpu.out8(static_cast<uint16_t>(base + 1), w.value);
  cpu.restore_interrupt_flag(flags);
}

// All arithmetic on the low 8 bits: the overflow register 07h keeps the bits 8 and 9
// that the BIOS mode set gave each value.
std::array<RegisterWrite, 7> vga_line_on(common::ResidentBlock& block) {
  const uint8_t total = block.get(f::vga_vtotal_26);
  const auto display_end =
      static_cast<uint8_t>(block.get(f::last_scan_line) + block.get(f::points));
  return {{
      {kVerticalRetraceEnd, kRetraceEndUnprotected},
      {kVerticalTotal, total},
      {kEndVerticalBlanking, static_cast<uint8_t>(total - kVerticalTotalToBlankingEnd)},
      {kVerticalRetraceEnd, kRetraceEndProtected},
      {kVerticalRetraceStart, block.get(f::vga_vretrace_26)},
      {kVerticalDisplayEnd, display_end},
      {kStartVerticalBlanking, static_cast<uint8_t>(display_end + kDisplayEndToBlankingStart)},
  }};
}

// The total, retrace and blanking end stay as the line left them; the next mode set
// puts them back.
std::array<RegisterWrite, 2> vga_line_off(common::ResidentBlock& block) {
  const uint8_t display_end = block.get(f::last_scan_line);
  return {{
      {kVerticalDisplayEnd, display_end},
      {kStartVerticalBlanking, static_cast<uint8_t>(display_end + kDisplayEndToBlankingStart)},
  }};
}
}  // namespace

void set_status_rows(platform::Cpu& cpu, bool on) {
  common::ResidentBlock block = driver_block(cpu);
  if (block.has_mode(common::kVgaPresent)) {
    const uint16_t base = cpu.read16(bios_data::kVectorSegment, bios_data::kCrtcBase);
    if (on) {
      for (RegisterWrite w : vga_line_on(block)) write_crtc(cpu, base, w);
    } else {
      for (RegisterWrite w : vga_line_off(block)) write_crtc(cpu, base, w);
    }
  } else if (!block.has_mode(common::kEgaClass)) {
    write_crtc(cpu, kCgaCrtcIndex, {kCgaVerticalDisplayed, on ? kCgaRowsWithLine : kCgaRows});
  }
}

}  // namespace driver
