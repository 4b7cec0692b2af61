/*
 * Fills the data block at the start of the TVK.EXE image with its delivered settings: options,
 * font table, layout tables, hooked vectors and the texts for dates and lock keys.
 * write_delivered_data_block sets the fields one after another and leaves the repeated record
 * shapes to small helpers. The two builds differ only in two option fields and the four font
 * entries, which the clean build leaves at the zeros of the fresh image.
 */
#include "tools/image_builder_data_block.h"

#include <array>
#include <string_view>

#include "common/data_block_fields.h"
#include "driver/core/resident_layout.h"
#include "tools/image_builder_layout_tables.h"

namespace tools {

namespace f = common::field;

namespace {
// This array and the two below share their names with the counts in common: the qualified name is
// the number of entries, the plain one the values. If a count grew, the added entries would
// silently be zero.
constexpr std::array<uint16_t, common::kHotKeys> kHotKeys = {0x000C, 0x0004, 0x0003, 0x0005,
                                                             0x000D};
constexpr std::array<uint8_t, common::kBorderChars> kBorderChars = {0xDC, 0xDC, 0xDC, 0xDB,
                                                                    0xDF, 0xDF, 0xDF, 0xDB};
constexpr std::array<uint8_t, common::kStatusColours> kStatusColours = {0x07, 0x03, 0x08,
                                                                        0x06, 0x06, 0x00};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<uint8_t, 4> kReserved = {0xA7, 0x10, 0xA7, 0x20};

// Stores a length byte and then the characters, without a terminator, so "Jan" becomes 03 4A 61 6E
// and takes four bytes. The length must fit in one byte.
void write_counted(common::ImageBlock& block, uint16_t offset, std::string_view text) {
  block.set(common::Field<uint8_t>{offset}, static_cast<uint8_t>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    block.set(common::Field<uint8_t>{static_cast<uint16_t>(offset + 1 + i)},
              static_cast<uint8_t>(text[i]));
  }
}

void write_font_entry(common::ImageBlock& block, int slot, uint8_t height, bool rom,
                      uint16_t data_offset, std::string_view name) {
  block.set(f::font_height(slot), height);
  block.set(f::font_first_char(slot), 0);
  block.set(f::font_char_count(slot), 0);
  block.set(f::font_rom_flag(slot), rom ? 1 : 0);
  block.set(f::font_data_ptr(slot), {0, data_offset});
  // The name field is always eight bytes: "fonts" gets three trailing spaces, and a longer name
  // would be cut after its eighth character.
  for (int i = 0; i < 8; ++i) {
    block.set(common::Field<uint8_t>{static_cast<uint16_t>(f::font_name(slot) + i)},
              static_cast<uint8_t>(i < static_cast<int>(name.size()) ? name[i] : ' '));
  }
}

void write_vector_table(common::ImageBlock& block) {
  block.set(f::vector_count, common::kHookedVectors);
  for (int i = 0; i < common::kHookedVectors; ++i) {
    // Number and address come from the same kHookStubs row that write_resident_part uses to place
    // the stub, so the table entry points at the code really written there.
    block.set(f::vector_interrupt(i), driver::kHookStubs[i].interrupt_number);
    block.set(f::vector_handler(i), driver::kHookStubs[i].stub_offset);
    block.set(f::vector_previous(i), {0, 0});
  }
}
}  // namespace

void write_delivered_data_block(common::ImageBlock& block, DriverBuild build) {
  const bool configured = build == DriverBuild::kConfigured;
  block.set(f::config_version, common::kConfigVersion);
  block.set(f::initial_mode_flags, configured ? common::kLine26Mode : 0);
  block.set(f::font_switch_enabled, configured ? common::kFontSwitchOn : 0);
  block.set(f::layout_choice, 1);
  for (int i = 0; i < common::kHotKeys; ++i) block.set(f::hot_key(i), kHotKeys[i]);
  for (int i = 0; i < common::kBorderChars; ++i) block.set(f::border_char(i), kBorderChars[i]);
  // In order of position the date runs weekday 1, day 6, month 9, year 13. The four positions from
  // month to year hold a three-letter name and a gap.
  block.set(f::weekday_pos, 1);
  block.set(f::month_pos, 9);
  block.set(f::day_pos, 6);
  block.set(f::year_pos, 13);
  for (int i = 0; i < common::kStatusColours; ++i) {
    block.set(f::status_colour(i), kStatusColours[i]);
  }
  block.set(f::font_space_offset, common::kFontSpaceOffset);
  if (configured) {
    write_font_entry(block, 0, 16, true, 0, "System");
    write_font_entry(block, 1, 8, true, 0, "System");
    write_font_entry(block, 2, 16, false, common::kFontSpaceOffset, "fonts");
    write_font_entry(block, 3, 8, false, common::kFontSpaceOffset + kFont16Size, "fonts");
  }
  block.set(f::font_table_end, common::kFontTableEnd);

  const LayoutTableBytes placeholder = placeholder_layout_table();
  block.write_bytes(f::layout_table(1), placeholder);
  block.write_bytes(f::layout_table(2), placeholder);
  block.write_bytes(f::layout_table(3), latin_layout_table());

  block.set(f::kbd_flags_a, common::kLatinOff);
  // 80 columns by 25 rows, with a character and an attribute byte per cell, make 4000 bytes; the
  // configured build starts with the same value.
  block.set(f::screen_bytes, 80 * 25 * 2);
  block.set(f::active_table, common::kLayoutTable1);
  block.set(f::cyrillic_table, common::kLayoutTable1);
  block.set(f::vga_vtotal_26, 0xCF);
  block.set(f::vga_vretrace_26, 0xAC);
  write_vector_table(block);

  for (int m = 0; m < 12; ++m) write_counted(block, f::month_name(m), kMonthNames[m]);
  for (int d = 0; d < 7; ++d) write_counted(block, f::day_name(d), kDayNames[d]);
  write_counted(block, f::caps_lock_label, " CapsLock ");
  write_counted(block, f::num_lock_label, " NumLock ");
  write_counted(block, f::scroll_lock_label, " Scroll ");
  // Ten spaces, as many as the longest label " CapsLock " has characters, so the blank can cover
  // whichever of the three was shown.
  write_counted(block, f::blank_lock_label, "          ");
  block.write_bytes(f::reserved_29d, kReserved);
}

}  // namespace tools
