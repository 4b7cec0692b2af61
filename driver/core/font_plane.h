// The EGA/VGA register settings around a font load: plane 2 (the character generator)
// opened at A000h for linear writes, then the text-mode addressing put back.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace driver {

inline constexpr uint16_t kFontPlaneSegment = 0xA000;
inline constexpr uint16_t kGlyphSlotBytes = 32;  // plane 2 bytes per character code

// Sequencer: plane 2 only, sequential addressing; graphics controller: write mode 0,
// no odd/even, memory at A000h (64 KB), reads from plane 2.
void open_font_plane(platform::Cpu& cpu);
// Fixed text-mode values, whatever the registers held before: planes 0 and 1, odd/even,
// memory at B000h (monochrome) or B800h (colour).
void close_font_plane(platform::Cpu& cpu, bool monochrome);

}  // namespace driver
