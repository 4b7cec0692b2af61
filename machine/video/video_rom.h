// What the video ROMs hold and where: the EGA/VGA BIOS at C000h (fonts, parameter table,
// save pointer table, functionality table) and the system BIOS's video tables at F000h.
#pragma once

#include <cstdint>
#include <span>

#include "machine/config.h"
#include "machine/memory.h"

namespace machine::video_rom {

inline constexpr uint16_t kSegment = 0xC000;
inline constexpr uint16_t kFont8x8Low = 0x0100;   // 8x8, chars 00h-7Fh
inline constexpr uint16_t kFont8x8High = 0x0500;  // 8x8, chars 80h-FFh
inline constexpr uint16_t kFont8x14 = 0x0900;
inline constexpr uint16_t kFont8x16 = 0x1700;             // VGA only
inline constexpr uint16_t kStaticFunctionality = 0x2700;  // VGA only
inline constexpr uint16_t kAlternateFonts = 0x2710;       // 9x14 (and on VGA 9x16) replacements
inline constexpr uint16_t kSavePointerTable = 0x2780;
inline constexpr uint16_t kParameterTable = 0x2800;

inline constexpr uint16_t kSystemSegment = 0xF000;
inline constexpr uint16_t kSystemVideoParameters = 0xF0A4;  // INT 1Dh: the 6845 table
inline constexpr uint16_t kSystemFont8x8 = 0xFA6E;          // chars 00h-7Fh

// The CP437 ROM font of a character height (8, 14 or 16): 256 * height bytes, bit 7 the
// leftmost dot. Empty if the build carried no such font.
std::span<const uint8_t> font(int height);

// Places the ROM contents that a machine with this adapter has.
void place(Memory& memory, AdapterKind kind);

}  // namespace machine::video_rom
