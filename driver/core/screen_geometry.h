// The screen geometry an EGA-class BIOS reports, in the form of the data block fields.
#pragma once

#include <cstdint>

namespace driver {

struct ScreenGeometry {
  uint8_t points = 0;
  uint8_t rows = 0;
  uint8_t char_height = 0;
  uint16_t row_bytes = 0;
  uint16_t screen_bytes = 0;
  uint16_t window_offset = 0;
  uint8_t last_scan_line = 0;
};

// From the BIOS font information (CL, DL) and the columns at 0000:044Ah; all arithmetic
// is the 8- and 16-bit arithmetic of the fields.
constexpr ScreenGeometry ega_screen_geometry(uint8_t points, uint8_t last_row, uint16_t columns) {
  ScreenGeometry g;
  g.points = points;
  g.rows = static_cast<uint8_t>(last_row + 1);
  g.char_height = points == 9 ? 8 : points;  // a 9-line cell takes the 8-line font
  g.row_bytes = static_cast<uint16_t>(2 * columns);
  g.screen_bytes = static_cast<uint16_t>(g.rows * g.row_bytes);
  g.window_offset = static_cast<uint16_t>(g.screen_bytes - 3 * g.row_bytes);
  g.last_scan_line = static_cast<uint8_t>(points * g.rows - 1);
  return g;
}

// Without EGA the window sits on rows 22-24 of an 80-column screen.
inline constexpr uint16_t kCgaWindowOffset = 0x0DC0;
inline constexpr uint16_t kCgaRowBytes = 0x00A0;

// The 26th line needs a screen of at least 80 columns.
inline constexpr uint16_t kMinStatusLineRowBytes = 0x00A0;

// In window mode status cell 23 is the first inner cell of the window's middle row.
constexpr uint16_t window_status_base(uint16_t window_offset, uint16_t row_bytes) {
  return static_cast<uint16_t>(window_offset + row_bytes + 2 - 2 * 23);
}

static_assert(ega_screen_geometry(16, 24, 80).window_offset == 3520);
static_assert(ega_screen_geometry(16, 24, 80).last_scan_line == 0x8F);
static_assert(window_status_base(3520, 160) == 3636);

}  // namespace driver
