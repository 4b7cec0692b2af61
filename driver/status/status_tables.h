// The status display's private tables in the resident part of the image, behind
// window_save: the disk light per INT 13h function, the printer indicator's shades, and
// the timer's and window's own state. The image builder writes them from here and the
// driver reads them from its segment, never from host memory.
#pragma once

#include <array>
#include <cstdint>

#include "common/data_block_fields.h"
#include "driver/core/resident_layout.h"

namespace driver {

// disk_light_cells: character, attribute for functions 00h-18h, then the cell of every
// other function. Bit 7 (blink) is cleared before an attribute is shown.
inline constexpr uint8_t kLastLitDiskFunction = 0x18;
inline constexpr int kDiskLightEntries = kLastLitDiskFunction + 2;
inline constexpr uint16_t kDiskLightCells = kResidentTablesBegin;
inline constexpr std::array<uint8_t, 2 * kDiskLightEntries> kDiskLightCellBytes = {
    'I',  0x0B, '1', 0x0F, 'R',  0x0A, 'W',  0x8C, 'V',  0x09,  // 00h-04h
    'F',  0x8D, 'F', 0x8D, 'F',  0x8D, '8',  0x0F, '9',  0x0F,  // 05h-09h
    'R',  0x0A, 'W', 0x8C, 'S',  0x0E, 'I',  0x0B, 'R',  0x0A,  // 0Ah-0Eh
    'W',  0x8C, '0', 0x0F, 'S',  0x0E, 'T',  0x0F, 'T',  0x0F,  // 0Fh-13h
    'T',  0x0F, '?', 0x0F, 0xFA, 0x07, 0xF7, 0x01, 0xF9, 0x0D,  // 14h-18h
    0x0F, 0x0C,                                                 // any other
};
constexpr common::Field<uint16_t> disk_light_cell(uint8_t function) {
  const uint8_t entry = function <= kLastLitDiskFunction ? function : kLastLitDiskFunction + 1;
  return {static_cast<uint16_t>(kDiskLightCells + 2 * entry)};
}

// printer_shades: light, medium, dark shade and full block, and back.
inline constexpr uint16_t kPrinterShades = kDiskLightCells + kDiskLightCellBytes.size();
inline constexpr std::array<uint8_t, 10> kPrinterShadeBytes = {0xD0, 0xD1, 0xD2, 0xDB, 0xD2,
                                                               0xD1, 0xD0, 0xD1, 0xD2, 0xDB};
constexpr common::Field<uint8_t> printer_shade(uint8_t index) {
  return {static_cast<uint16_t>(kPrinterShades + index)};
}

// clock_refresh_tick: low word of the tick count at the last time refresh; 0 at load.
// NOLINTNEXTLINE(readability-identifier-naming): named as the field it locates
inline constexpr common::Field<uint16_t> clock_refresh_tick{
    static_cast<uint16_t>(kPrinterShades + kPrinterShadeBytes.size())};

// window_saved: 1 while window_save holds the screen under an open window, so that a
// close without an open never writes stale cells over the screen; 0 at load.
// NOLINTNEXTLINE(readability-identifier-naming): named as the field it locates
inline constexpr common::Field<uint8_t> window_saved{
    static_cast<uint16_t>(clock_refresh_tick.offset + 2)};

inline constexpr uint16_t kStatusTablesEnd = window_saved.offset + 1;
static_assert(kStatusTablesEnd <= kInstallSignatureOffset);

}  // namespace driver
