/*
 * Walks the font table for the first entry of a height and copies out what a load needs.
 */
#include "driver/core/font_lookup.h"

#include "common/data_block_fields.h"
#include "common/font_entry.h"

namespace driver {

namespace f = common::field;

std::optional<FontMatch> find_font(common::ResidentBlock& block, int slot, uint8_t height) {
  if (height == common::kFontDisabled) return std::nullopt;  // FFh marks slots, not fonts
  for (; slot < common::kFontSlots; ++slot) {
    const uint8_t entry_height = block.get(f::font_height(slot));
    if (entry_height == common::kFontTableEnd) break;
    if (entry_height != height) continue;
    // A match in slot 0 gives next_slot 1, so a caller can search on for a second font of the same
    // height.
    return FontMatch{
        block.get(f::font_first_char(slot)),
        static_cast<uint16_t>(common::font_characters(block.get(f::font_char_count(slot)))),
        block.get(f::font_data_ptr(slot)), slot + 1};
  }
  return std::nullopt;
}

}  // namespace driver
