/*
 * Runs the font screen: it lists the entries of the image's font table, changes them by key and
 * loads glyph files through DOS. Handlers that change something edit the driver image in memory,
 * set config_changed and tell the menu whether to stay or redraw. The font space position for the
 * next loaded font is held in font_used. Drawing the list recounts it from the table, while
 * load_font places glyphs there and then advances it, so it must match the table before a load.
 */
#include "config/font_manager.h"

#include <array>
#include <string>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "common/font_entry.h"
#include "config/dos_calls.h"
#include "config/file_prompt.h"
#include "config/font_table_edit.h"
#include "config/menu.h"
#include "config/toolkit.h"

namespace config {

namespace f = common::field;

namespace {
constexpr Rect kFontsFrame{11, 10, 63, 24};
constexpr uint32_t kRecord = 256;
constexpr uint8_t kEscape = 0x1B;

// Text already as wide as `width` or wider gets no padding and is written whole, never cut.
void write_right_aligned(Configurator& c, std::string_view text, std::size_t width) {
  for (std::size_t i = text.size(); i < width; ++i) c.console.write(' ');
  c.console.write(text);
}

struct Decimal {
  std::array<char, 3> digits{};
  std::size_t first = 3;
  // The view points into digits, so it is valid only while the Decimal lives; a temporary lasts to
  // the end of the full expression that uses it.
  std::string_view view() const { return {digits.data() + first, digits.size() - first}; }
};
// Fills the digits from the back: 14 puts '4' in digits[2] and '1' in digits[1], leaving first at
// 1. Testing after the step makes 0 come out as "0", and three places are enough for 255.
Decimal decimal(uint8_t value) {
  Decimal d;
  do {
    d.digits[--d.first] = static_cast<char>('0' + value % 10);
    value = static_cast<uint8_t>(value / 10);
  } while (value != 0);
  return d;
}

// The list column: two columns right of item 1's column line.
Position list_start(const MenuScreen& screen) {
  const MenuScreen::Line& first = screen.item('1');
  return {first.end.x + 2, first.end.y};
}

// The font list beside the items, and font_used worked out again from the table.
void draw_font_list(Configurator& c, const MenuScreen& screen) {
  platform::TextConsole& con = c.console;
  const Position list = list_start(screen);
  common::ImageBlock block = c.image.block();
  // Counting restarts at zero, since drawing the list again would otherwise add the same fonts
  // twice.
  c.font_used = 0;
  const int count = font_count(c.image);
  for (int i = 0; i < count; ++i) {
    con.go_to(list.x, list.y + i + 1);
    con.write(static_cast<uint8_t>('0' + i));
    std::array<uint8_t, 8> name{};
    block.read_bytes(f::font_name(i), name);
    // The name is eight bytes without a terminator, so its length is passed along; width 9 puts
    // one blank between the entry's digit and the name.
    write_right_aligned(
        c, std::string_view(reinterpret_cast<const char*>(name.data()), name.size()), 9);
    const uint8_t height = block.get(f::font_height(i));
    write_right_aligned(c, decimal(height).view(), 3);
    if (block.get(f::font_rom_flag(i)) == 1) {
      con.write(std::string_view(" ROM"));
    } else {
      c.font_used += common::font_size(height, block.get(f::font_char_count(i)));
    }
  }
  con.go_to(list.x, list.y);
  con.set_attribute(c.scheme.highlight_attr);
  con.write(std::string_view(count > 0 ? "Font list:" : "No fonts defined"));
  con.set_attribute(c.scheme.normal_attr);
}

bool table_full(Configurator& c) {
  return font_count(c.image) == common::kFontSlots;
}

// The second prompt row under "Select: ".
void prompt(Configurator& c, const MenuScreen& screen, std::string_view text) {
  c.console.go_to(screen.select.x, screen.select.y + 1);
  c.console.write(text);
}

MenuStep toggle_switching(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  const uint8_t was = c.image.block().get(f::font_switch_enabled);
  // Any nonzero value counts as on and turns to 0; 0 turns to 1.
  c.image.block().set(f::font_switch_enabled, was == 0 ? 1 : 0);
  c.config_changed = true;
  return MenuStep::kStay;
}
uint8_t switching_mark(Configurator& c) {
  return mark_char(c.image.block().get(f::font_switch_enabled) != 0);
}
// "-" beside loading and adding while the table is full.
uint8_t room_mark(Configurator& c) {
  return table_full(c) ? '-' : ' ';
}

MenuStep load_entry(Configurator& c, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  // The entry count doubles as the index of the first free entry, so a full table has to be
  // refused here: load_font does not check its k.
  if (table_full(c)) return MenuStep::kStay;
  load_font(c, font_count(c.image), "");
  return MenuStep::kRedraw;
}

MenuStep add_rom_entry(Configurator& c, const MenuScreen& screen, uint8_t /*key*/) {
  if (table_full(c)) return MenuStep::kStay;
  prompt(c, screen, "Font size (1-8, 2-14, 3-16): ");
  for (;;) {
    const uint8_t key = read_menu_key(c);
    if (key == kEscape) {
      c.console.go_to(screen.select.x, screen.select.y + 1);
      clear_to_bottom(c);
      return MenuStep::kStay;
    }
    if (key >= '1' && key <= '3') {
      constexpr std::array<uint8_t, 3> kHeights = {8, 14, 16};
      // Key '2' picks index 1, a height of 14. Writing at font_count puts the entry directly
      // behind the last one, so the table stays without holes.
      add_rom_font(c.image, font_count(c.image), kHeights[key - '1']);
      c.config_changed = true;
      return MenuStep::kRedraw;
    }
  }
}

MenuStep delete_entry(Configurator& c, const MenuScreen& screen, uint8_t /*key*/) {
  prompt(c, screen, "Delete which font: ");
  const int count = font_count(c.image);
  for (;;) {
    const uint8_t key = read_menu_key(c);
    if (key == kEscape) return MenuStep::kStay;
    // Only digits shown in the list are taken: with two fonts, '0' and '1'. With an empty table no
    // digit fits and Esc is the only way out.
    if (key >= '0' && key < '0' + count) {
      delete_font(c.image, key - '0');
      c.config_changed = true;
      return MenuStep::kRedraw;
    }
  }
}

// "Move font" has no action of its own.
MenuStep move_entry(Configurator& /*c*/, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  return MenuStep::kStay;
}

// D3h, a vertical line in the driver's fonts, ends each item: a column line between the
// items and the font list.
constexpr std::array<MenuItem, 8> kItems = {{
    {'1', "  Enable Font Switching \xD3", toggle_switching, switching_mark},
    {'2', "  Load font             \xD3", load_entry, room_mark},
    {'3', "  Add ROM font          \xD3", add_rom_entry, room_mark},
    {'4', "  Delete font           \xD3", delete_entry},
    {'5', "  Move font             \xD3", move_entry},
    {kTextLine, ""},
    {'0', "End", leave_menu},
    {kTextLine, ""},
}};
}  // namespace

bool load_font(Configurator& c, int k, std::string_view name) {
  // Declared outside the branch because `name` may become a view of its buffer, which is still
  // needed for opening the file and naming the entry.
  FileName asked;
  if (name.empty()) {
    asked = ask_file_name(c, "EGA Font Load");
    if (asked.empty()) return false;
    name = asked;
  }
  DosResult opened = common::dos_open(c.cpu, kNameBuffers, name, common::kReadWrite);
  if (!opened.ok) {
    show_message(c, "File not found");
    return false;
  }
  const uint16_t handle = opened.value;
  const std::optional<uint32_t> length = common::dos_file_length(c.cpu, handle);
  // A font file has no header to read the height from; it follows from the length, 256 characters
  // at one byte per scan line. 3584 bytes give 3584 / 256 = 14. An unknown length counts as 0
  // records.
  const uint32_t records = length ? *length / kRecord : 0;
  if (records < common::kMinLoadedFontHeight || records > common::kMaxLoadedFontHeight) {
    common::dos_close(c.cpu, handle);
    show_message(c, "Incorrect file format");
    return false;
  }
  const auto height = static_cast<uint8_t>(records);
  std::array<uint8_t, common::kMaxLoadedFontHeight * kRecord> glyphs{};
  const std::span<uint8_t> wanted = std::span<uint8_t>(glyphs).first(height * kRecord);
  DosResult read = dos_read(c.cpu, handle, wanted);
  common::dos_close(c.cpu, handle);
  // DOS can report success with fewer bytes than asked for, so the count is compared too; nothing
  // in the image has changed up to here.
  if (!read.ok || read.value < wanted.size()) {
    show_message(c, "I/O Error");
    return false;
  }
  if (place_loaded_font(c.image, k, wanted, height, font_name_from(name), c.font_used) ==
      FontPlacement::kNoRoom) {
    show_message(c, "No room for this font");
    return false;
  }
  // Moves the position past the new glyphs, so that another load can follow without the list being
  // drawn in between.
  c.font_used += height * kRecord;
  c.config_changed = true;
  return true;
}

void ega_fonts(Configurator& c) {
  run_menu(c, {kFontsFrame, 'x', "EGA Fonts", "  ", kItems, "  Select: ", draw_font_list});
}

}  // namespace config
