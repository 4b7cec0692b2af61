// One slot of the driver's font table: a ROM font of the adapter or a font loaded into
// the font space of the image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

#pragma pack(push, 1)
struct FontEntry {
  uint8_t height;        // bytes per character; 00h ends the table, FFh disables the slot
  uint8_t first_char;    // first character code defined
  uint8_t char_count;    // characters defined, 0 meaning 256
  uint8_t rom_flag;      // 1: the adapter's ROM font of this height; 0: loaded
  uint16_t data_offset;  // data_ptr: glyphs, `height` bytes per character
  uint16_t data_segment;
  uint8_t name[8];  // shown by the configurator, blank padded
};
#pragma pack(pop)
static_assert(sizeof(FontEntry) == 16);
static_assert(offsetof(FontEntry, rom_flag) == 3);
static_assert(offsetof(FontEntry, data_offset) == 4);
static_assert(offsetof(FontEntry, name) == 8);

inline constexpr int kFontSlots = 4;
inline constexpr uint8_t kFontTableEnd = 0x00;  // a height that ends the table
inline constexpr uint8_t kFontDisabled = 0xFF;  // a height no text mode ever has
// Heights a loaded font file may have (one 256-byte record per scan line).
inline constexpr uint8_t kMinLoadedFontHeight = 8;
inline constexpr uint8_t kMaxLoadedFontHeight = 16;
inline constexpr uint8_t kRomFontName[8] = {'S', 'y', 's', 't', 'e', 'm', ' ', ' '};

// Characters of an entry: a count of 0 stands for all 256.
constexpr unsigned font_characters(uint8_t char_count) {
  return char_count == 0 ? 256u : char_count;
}
// Bytes of glyph data an entry describes.
constexpr unsigned font_size(uint8_t height, uint8_t char_count) {
  return unsigned{height} * font_characters(char_count);
}

}  // namespace common
