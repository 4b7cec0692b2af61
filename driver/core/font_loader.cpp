#include "driver/core/font_loader.h"

#include <algorithm>
#include <optional>

#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/core/font_lookup.h"
#include "driver/core/font_plane.h"
#include "driver/core/saved_registers.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr uint16_t kFontSelectPort = 0x3DD;
constexpr uint8_t kSelectNormalFont = 0x03;
constexpr uint8_t kSelectAlternateFont = 0x00;
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr unsigned kFontBlockCharacters = 256;

// The normal font is the first entry of the height, the alternate one the next; with a
// single entry both settings give it.
std::optional<FontMatch> chosen_font(common::ResidentBlock& block, uint8_t height) {
  std::optional<FontMatch> normal = find_font(block, 0, height);
  if (!normal || !block.has_mode(common::kAlternateFont)) return normal;
  std::optional<FontMatch> alternate = find_font(block, normal->next_slot, height);
  return alternate ? alternate : normal;
}

// Each glyph goes to its 32-byte slot in font block 0, with a blank scan line under it
// (the ninth line of the cell in a 9-line mode). Codes past FFh would land in block 1
// and are not written.
void copy_glyphs(platform::Cpu& cpu, const FontMatch& font, uint8_t height) {
  const unsigned last = std::min<unsigned>(font.first_char + font.char_count, kFontBlockCharacters);
  const uint8_t copied = std::min<uint8_t>(height, kGlyphSlotBytes);
  platform::FarPtr from = font.data_ptr;
  for (unsigned code = font.first_char; code < last; ++code) {
    const auto slot = static_cast<uint16_t>(code * kGlyphSlotBytes);
    cpu.move_block(from, {kFontPlaneSegment, slot}, copied);
    if (height < kGlyphSlotBytes) {
      cpu.write8(kFontPlaneSegment, static_cast<uint16_t>(slot + height), 0x00);
    }
    from.offset = static_cast<uint16_t>(from.offset + height);  // wraps like SI
  }
}
}  // namespace

void apply_font(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  common::ResidentBlock block = driver_block(cpu);
  if (!block.has_mode(common::kEgaClass)) {
    cpu.out8(kFontSelectPort,
             block.has_mode(common::kAlternateFont) ? kSelectAlternateFont : kSelectNormalFont);
    return;
  }
  if (!common::font_switching_on(block.get(f::font_switch_enabled)) ||
      !block.has_mode(common::kTextMode)) {
    return;
  }
  const uint8_t height = block.get(f::char_height);
  const std::optional<FontMatch> font = chosen_font(block, height);
  if (!font) return;  // no font of this height: the BIOS font stays

  const bool monochrome = block.get(f::video_seg) == kMonochromeSegment;
  // While plane 2 sits at A000h the text screen is not mapped; a timer or keyboard
  // interrupt must not draw the status display (or load a font) into that state.
  const uint16_t flags = cpu.save_flags();
  cpu.cli();
  open_font_plane(cpu);
  copy_glyphs(cpu, *font, height);
  close_font_plane(cpu, monochrome);
  cpu.restore_interrupt_flag(flags);
}

}  // namespace driver
