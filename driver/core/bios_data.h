// The BIOS data the driver reads, named after the fields of the BIOS data area. Video
// data is read through segment 0, the keyboard flags and the clock through segment 40h.
#pragma once

#include <cstdint>

#include "common/bios_data_area.h"

namespace driver::bios_data {

inline constexpr uint16_t kVectorSegment = 0x0000;
// A field of the BIOS data area as segment 0 addresses it.
constexpr uint16_t through_segment0(uint16_t bda_offset) {
  return static_cast<uint16_t>(common::kBdaLinear + bda_offset);
}
inline constexpr uint16_t kVideoMode = through_segment0(BDA_OFFSET(video_mode));  // bit 7: kept
inline constexpr uint16_t kColumns = through_segment0(BDA_OFFSET(video_columns));
inline constexpr uint16_t kCrtcBase = through_segment0(BDA_OFFSET(crtc_base));  // 3B4h/3D4h

inline constexpr uint16_t kBdaSegment = common::kBdaSegment;
inline constexpr uint16_t kShiftFlags = BDA_OFFSET(keyboard_flags);
inline constexpr uint16_t kShiftFlags2 = BDA_OFFSET(keyboard_flags2);   // high nibble: locks held
inline constexpr uint16_t kPageOffset = BDA_OFFSET(video_page_offset);  // the displayed page
inline constexpr uint16_t kTickCount = BDA_OFFSET(timer_ticks);         // dword since midnight
inline constexpr uint16_t kTickCountHigh = BDA_OFFSET(timer_ticks) + 2;
inline constexpr uint16_t kMidnightFlag = BDA_OFFSET(timer_overflow);  // set at the daily reset

inline constexpr uint8_t kModeNumberMask = 0x7F;

// A CRTC at 3Bxh drives a monochrome display.
constexpr bool is_monochrome_crtc(uint16_t crtc_base) {
  return (static_cast<uint8_t>(crtc_base) & 0xF0) == 0xB0;
}

constexpr uint16_t vector_offset(uint8_t vector) {
  return static_cast<uint16_t>(4 * vector);
}

}  // namespace driver::bios_data
