#include "driver/core/font_table_completion.h"

#include <algorithm>
#include <optional>

#include "common/data_block_fields.h"
#include "common/font_entry.h"
#include "driver/core/driver_block.h"
#include "driver/core/startup_layout.h"
#include "driver/core/video_services.h"

namespace driver {

namespace f = common::field;

namespace {
std::optional<uint8_t> rom_font_selector(uint8_t height) {
  switch (height) {
    case 8:
      return kRomFont8x8;
    case 14:
      return kRomFont8x14;
    case 16:
      return kRomFont8x16;
    default:
      return std::nullopt;
  }
}

void disable(common::ResidentBlock& block, int slot) {
  block.set(f::font_height(slot), common::kFontDisabled);
}

void complete_rom_entry(platform::Cpu& cpu, common::ResidentBlock& block, int slot,
                        uint8_t height) {
  std::optional<uint8_t> selector = rom_font_selector(height);
  FontInformation info;
  if (selector) info = previous_font_information(cpu, *selector);
  if (info.font == platform::FarPtr{}) {  // a height the ROM lacks, or a BIOS without it
    disable(block, slot);
    return;
  }
  block.set(f::font_data_ptr(slot), info.font);
  block.set(f::font_first_char(slot), 0);
  block.set(f::font_char_count(slot), 0);
}

// Returns where the entry's glyphs end in the font space, or nullopt when it cannot be
// used: a height no font file has, or glyphs reaching outside the font space (they would
// not be kept resident).
std::optional<uint32_t> complete_loaded_entry(platform::Cpu& cpu, common::ResidentBlock& block,
                                              int slot, uint8_t height) {
  const uint32_t begin = block.get(f::font_data_ptr(slot)).offset;
  const uint32_t end = begin + common::font_size(height, block.get(f::font_char_count(slot)));
  const uint32_t space_end = uint32_t{common::kFontSpaceOffset} + common::kFontSpaceSize;
  if (height < common::kMinLoadedFontHeight || height > common::kMaxLoadedFontHeight ||
      begin < common::kFontSpaceOffset || end > space_end) {
    disable(block, slot);
    return std::nullopt;
  }
  block.set(f::font_data_segment(slot), cpu.cs);
  return end - common::kFontSpaceOffset;
}
}  // namespace

void complete_font_table(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  uint32_t font_bytes = 0;
  // Four slots at most: the table ends there whatever the byte behind it holds.
  for (int slot = 0; slot < common::kFontSlots; ++slot) {
    const uint8_t height = block.get(f::font_height(slot));
    if (height == common::kFontTableEnd) break;
    if (height == common::kFontDisabled) continue;
    if (block.get(f::font_rom_flag(slot)) != 0) {
      complete_rom_entry(cpu, block, slot, height);
    } else if (auto end = complete_loaded_entry(cpu, block, slot, height)) {
      font_bytes = std::max(font_bytes, *end);
    }
  }
  // The loaded fonts lie packed from the start of the font space, so the end of the last
  // one is the sum of their sizes; a table that overlaps or leaves gaps still keeps every
  // font it uses.
  block.set(startup_field::font_bytes, static_cast<uint16_t>(font_bytes));
}

}  // namespace driver
