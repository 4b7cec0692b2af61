// The BIOS data the driver reads, at the addresses a PC BIOS keeps it. Video data is read
// through segment 0, the keyboard flags through segment 40h.
#pragma once

#include <cstdint>

namespace driver::bios_data {

inline constexpr uint16_t kVectorSegment = 0x0000;
inline constexpr uint16_t kVideoMode = 0x0449;  // byte; bit 7: mode set without clearing
inline constexpr uint16_t kColumns = 0x044A;    // word
inline constexpr uint16_t kCrtcBase = 0x0463;   // word: 3B4h monochrome, 3D4h colour

inline constexpr uint16_t kBdaSegment = 0x0040;
inline constexpr uint16_t kShiftFlags = 0x0017;   // byte
inline constexpr uint16_t kShiftFlags2 = 0x0018;  // byte; high nibble: lock keys held
inline constexpr uint16_t kPageOffset = 0x004E;   // word: offset of the displayed page
inline constexpr uint16_t kTickCount = 0x006C;    // dword: ticks since midnight
inline constexpr uint16_t kTickCountHigh = 0x006E;
inline constexpr uint16_t kMidnightFlag = 0x0070;  // byte: non-zero after the daily reset

inline constexpr uint8_t kModeNumberMask = 0x7F;

// A CRTC at 3Bxh drives a monochrome display.
constexpr bool is_monochrome_crtc(uint16_t crtc_base) {
  return (static_cast<uint8_t>(crtc_base) & 0xF0) == 0xB0;
}

constexpr uint16_t vector_offset(uint8_t vector) {
  return static_cast<uint16_t>(4 * vector);
}

}  // namespace driver::bios_data
