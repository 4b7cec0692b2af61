/*
 * Edits the font table and the font space inside the driver image, without touching DOS or the
 * screen. The first entry of height 0 ends the table, so the count, the place for a new entry and
 * the deletion all depend on the heights. Loaded fonts carry a data pointer whose offset is the
 * font space offset plus their position; deleting one closes the gap in the glyph bytes and lowers
 * the pointers behind it before the table itself is shifted.
 */
#include "config/font_table_edit.h"

#include <algorithm>
#include <cstring>

#include "common/data_block_fields.h"
#include "common/font_entry.h"

namespace config {

namespace f = common::field;

namespace {
constexpr uint8_t kRomFont = 1;
constexpr std::size_t kNameLength = 8;
constexpr unsigned kCharacters = 256;

uint8_t* entry_bytes(DriverImage& image, int k) {
  return image.bytes.data() + image.header_bytes + f::font_slot(k);
}
}  // namespace

int font_count(DriverImage& image) {
  common::ImageBlock block = image.block();
  int n = 0;
  while (n < common::kFontSlots && block.get(f::font_height(n)) != 0) ++n;
  return n;
}

unsigned font_space_used(DriverImage& image) {
  common::ImageBlock block = image.block();
  unsigned used = 0;
  for (int i = 0; i < font_count(image); ++i) {
    if (block.get(f::font_rom_flag(i)) == kRomFont) continue;
    used += common::font_size(block.get(f::font_height(i)), block.get(f::font_char_count(i)));
  }
  return used;
}

// The folder part goes first, so a dot in a folder name does not end the name early: "A.B\CYR.FNT"
// becomes "CYR.FNT" and then "CYR".
std::string_view font_name_from(std::string_view file_name) {
  const std::size_t folder = file_name.find_last_of('\\');
  if (folder != std::string_view::npos) file_name.remove_prefix(folder + 1);
  const std::size_t dot = file_name.find('.');
  if (dot != std::string_view::npos) file_name = file_name.substr(0, dot);
  return file_name;
}

FontPlacement place_loaded_font(DriverImage& image, int k, std::span<const uint8_t> glyphs,
                                uint8_t height, std::string_view name, unsigned used) {
  const std::size_t size = std::size_t{height} * kCharacters;
  // `used` is tested first so that the subtraction after it cannot wrap below zero.
  if (used > common::kFontSpaceSize || size > common::kFontSpaceSize - used ||
      glyphs.size() < size) {
    return FontPlacement::kNoRoom;
  }
  std::copy_n(glyphs.begin(), size, image.font_space().begin() + used);
  common::ImageBlock block = image.block();
  block.set(f::font_height(k), height);
  block.set(f::font_first_char(k), 0);
  block.set(f::font_char_count(k), 0);
  block.set(f::font_rom_flag(k), 0);
  // The data pointer's segment word is the driver's to fill at start-up.
  block.store().write16(f::font_data_ptr(k).offset,
                        static_cast<uint16_t>(block.get(f::font_space_offset) + used));
  // Blanks fill the whole field first, so a short name leaves nothing of an earlier entry behind;
  // a longer one is cut at eight characters.
  uint8_t* entry_name = entry_bytes(image, k) + offsetof(common::FontEntry, name);
  std::memset(entry_name, ' ', kNameLength);
  std::memcpy(entry_name, name.data(), std::min(name.size(), kNameLength));
  return FontPlacement::kPlaced;
}

void add_rom_font(DriverImage& image, int k, uint8_t height) {
  common::ImageBlock block = image.block();
  block.set(f::font_height(k), height);
  block.set(f::font_first_char(k), 0);
  block.set(f::font_char_count(k), 0);
  block.set(f::font_rom_flag(k), kRomFont);
  std::memcpy(entry_bytes(image, k) + offsetof(common::FontEntry, name), common::kRomFontName,
              kNameLength);
}

void delete_font(DriverImage& image, int d) {
  common::ImageBlock block = image.block();
  const int n = font_count(image);
  if (d < 0 || d >= n) return;
  const uint16_t space_offset = block.get(f::font_space_offset);
  if (block.get(f::font_rom_flag(d)) != kRomFont) {
    const unsigned size =
        common::font_size(block.get(f::font_height(d)), block.get(f::font_char_count(d)));
    const uint16_t deleted_at = block.store().read16(f::font_data_ptr(d).offset);
    // Worked out in 16 bits: a pointer below the font space wraps to a large position instead of
    // going negative, for the range test to judge.
    const unsigned start = static_cast<uint16_t>(deleted_at - space_offset);
    const unsigned end = start + size;
    if (start < common::kFontSpaceSize && end <= common::kFontSpaceSize) {
      std::span<uint8_t> space = image.font_space();
      // Copying forward is right for this overlap, because the destination starts before the
      // source.
      std::copy(space.begin() + end, space.end(), space.begin() + start);
    }
    // Must run before the table is shifted, while indexes and pointers still belong together. With
    // fonts of 2048, 3584 and 2048 bytes at positions 0, 2048 and 5632, deleting the second lowers
    // the third to 5632 - 3584 = 2048. ROM entries are passed over, as add_rom_font sets no data
    // pointer for them.
    for (int i = 0; i < n; ++i) {
      if (i == d || block.get(f::font_rom_flag(i)) == kRomFont) continue;
      const uint16_t at = block.store().read16(f::font_data_ptr(i).offset);
      if (at > deleted_at)
        block.store().write16(f::font_data_ptr(i).offset, static_cast<uint16_t>(at - size));
    }
  }
  uint8_t* table = entry_bytes(image, 0);
  std::memmove(table + sizeof(common::FontEntry) * d, table + sizeof(common::FontEntry) * (d + 1),
               sizeof(common::FontEntry) * (common::kFontSlots - 1 - d));
  // In a full table the shift leaves the last entry standing twice; height 0 removes the copy and
  // ends the table.
  block.set(f::font_height(n - 1), 0);
}

}  // namespace config
