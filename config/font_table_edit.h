// The font table and font space of the driver image as the font manager changes them:
// loaded fonts lie packed from the start of the font space in the order of their table
// entries, ROM entries take no space, and the table has no holes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "config/driver_image.h"

namespace config {

// Entries before the first of height 0 (at most four).
int font_count(DriverImage& image);
// Font space bytes the loaded entries of the table occupy.
unsigned font_space_used(DriverImage& image);

// The name a font file gives its entry: the file name without its folders and extension.
std::string_view font_name_from(std::string_view file_name);  // a part of file_name

enum class FontPlacement { kPlaced, kNoRoom };
// Copies `glyphs` (height x 256 bytes) to font space position `used` and makes entry k
// describe it; nothing changes when they do not fit.
FontPlacement place_loaded_font(DriverImage& image, int k, std::span<const uint8_t> glyphs,
                                uint8_t height, std::string_view name, unsigned used);
void add_rom_font(DriverImage& image, int k, uint8_t height);
// Removes entry d, moving the fonts behind a loaded one down over its bytes and the
// entries behind it one place down.
void delete_font(DriverImage& image, int d);

}  // namespace config
