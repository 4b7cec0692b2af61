#include "config/font_manager.h"

#include <array>
#include <string>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "common/font_entry.h"
#include "config/dos_calls.h"
#include "config/file_prompt.h"
#include "config/font_table_edit.h"
#include "config/toolkit.h"

namespace config {

namespace f = common::field;

namespace {
constexpr Rect kFontsFrame{11, 10, 63, 24};
constexpr uint8_t kReadWrite = 2;
constexpr uint32_t kRecord = 256;
constexpr uint8_t kColumnLine = 0xD3;
constexpr uint8_t kEscape = 0x1B;

struct FontsScreen {
  Position mark;
  int list_column = 0;
  Position select;
  int count = 0;
};

void write_right_aligned(Configurator& c, std::string_view text, std::size_t width) {
  for (std::size_t i = text.size(); i < width; ++i) c.console.write(' ');
  c.console.write(text);
}

FontsScreen draw_screen(Configurator& c) {
  platform::TextConsole& con = c.console;
  FontsScreen s;
  open_frame(c, kFontsFrame, 'x');
  center_title(c, "EGA Fonts");
  end_line(c);
  end_line(c);
  con.write(std::string_view("  1. "));
  s.mark = {con.where_x(), con.where_y()};
  con.write(std::string_view("  Enable Font Switching "));
  con.write(kColumnLine);
  s.list_column = con.where_x() + 2;
  for (std::string_view text : {"  2.   Load font             ", "  3.   Add ROM font          ",
                                "  4.   Delete font           ", "  5.   Move font             "}) {
    end_line(c);
    con.write(text);
    con.write(kColumnLine);
  }
  end_line(c);
  s.select = menu_foot(c, "  ");

  common::ImageBlock block = c.image.block();
  c.font_used = 0;
  for (int i = 0; i < common::kFontSlots && block.get(f::font_height(i)) != 0; ++i) {
    con.go_to(s.list_column, s.mark.y + i + 1);
    con.write(static_cast<uint8_t>('0' + i));
    std::array<uint8_t, 8> name{};
    block.read_bytes(f::font_name(i), name);
    write_right_aligned(
        c, std::string_view(reinterpret_cast<const char*>(name.data()), name.size()), 9);
    write_right_aligned(c, std::to_string(block.get(f::font_height(i))), 3);
    if (block.get(f::font_rom_flag(i)) == 1) {
      con.write(std::string_view(" ROM"));
    } else {
      c.font_used +=
          common::font_size(block.get(f::font_height(i)), block.get(f::font_char_count(i)));
    }
    s.count = i + 1;
  }
  con.go_to(s.list_column, s.mark.y);
  con.set_attribute(c.scheme.highlight_attr);
  con.write(std::string_view(s.count > 0 ? "Font list:" : "No fonts defined"));
  con.set_attribute(c.scheme.normal_attr);
  return s;
}

// The second prompt row under "Select: ".
void prompt(Configurator& c, const FontsScreen& s, std::string_view text) {
  c.console.go_to(s.select.x, s.select.y + 1);
  c.console.write(text);
}

bool ask_rom_font(Configurator& c, const FontsScreen& s) {
  prompt(c, s, "Font size (1-8, 2-14, 3-16): ");
  for (;;) {
    const uint8_t key = c.console.read_key();
    if (key == kEscape) {
      c.console.go_to(s.select.x, s.select.y + 1);
      clear_to_bottom(c);
      return false;
    }
    if (key >= '1' && key <= '3') {
      constexpr std::array<uint8_t, 3> kHeights = {8, 14, 16};
      add_rom_font(c.image, s.count, kHeights[key - '1']);
      c.config_changed = true;
      return true;
    }
  }
}

bool ask_delete(Configurator& c, const FontsScreen& s) {
  prompt(c, s, "Delete which font: ");
  for (;;) {
    const uint8_t key = c.console.read_key();
    if (key == kEscape) return false;
    if (key >= '0' && key < '0' + s.count) {
      delete_font(c.image, key - '0');
      c.config_changed = true;
      return true;
    }
  }
}
}  // namespace

bool load_font(Configurator& c, int k, std::string_view name) {
  std::string asked;
  if (name.empty()) {
    asked = ask_file_name(c, "EGA Font Load");
    if (asked.empty()) return false;
    name = asked;
  }
  DosResult opened = dos_open(c.cpu, name, kReadWrite);
  if (!opened.ok) {
    show_message(c, "File not found");
    return false;
  }
  const uint16_t handle = opened.value;
  const std::optional<uint32_t> length = dos_file_length(c.cpu, handle);
  const uint32_t records = length ? *length / kRecord : 0;
  if (records < common::kMinLoadedFontHeight || records > common::kMaxLoadedFontHeight) {
    dos_close(c.cpu, handle);
    show_message(c, "Incorrect file format");
    return false;
  }
  const auto height = static_cast<uint8_t>(records);
  std::array<uint8_t, common::kMaxLoadedFontHeight * kRecord> glyphs{};
  const std::span<uint8_t> wanted = std::span<uint8_t>(glyphs).first(height * kRecord);
  DosResult read = dos_read(c.cpu, handle, wanted);
  dos_close(c.cpu, handle);
  if (!read.ok || read.value < wanted.size()) {
    show_message(c, "I/O Error");
    return false;
  }
  if (place_loaded_font(c.image, k, wanted, height, font_name_from(name), c.font_used) ==
      FontPlacement::kNoRoom) {
    show_message(c, "No room for this font");
    return false;
  }
  c.font_used += height * kRecord;
  c.config_changed = true;
  return true;
}

void ega_fonts(Configurator& c) {
  FontsScreen s = draw_screen(c);
  for (;;) {
    if (s.count == common::kFontSlots) {
      c.console.go_to(s.mark.x, s.mark.y + 1);
      c.console.write('-');
      c.console.go_to(s.mark.x, s.mark.y + 2);
      c.console.write('-');
    }
    c.console.go_to(s.mark.x, s.mark.y);
    c.console.write(mark_char(c.image.block().get(f::font_switch_enabled) != 0));
    c.console.go_to(s.select.x, s.select.y);
    const uint8_t key = c.console.read_key();
    bool redraw = false;
    if (key == '0') break;
    if (key == '1') {
      const uint8_t was = c.image.block().get(f::font_switch_enabled);
      c.image.block().set(f::font_switch_enabled, was == 0 ? 1 : 0);
      c.config_changed = true;
    } else if (key == '2' && s.count < common::kFontSlots) {
      load_font(c, s.count, "");
      redraw = true;
    } else if (key == '3' && s.count < common::kFontSlots) {
      redraw = ask_rom_font(c, s);
    } else if (key == '4') {
      redraw = ask_delete(c, s);
    }
    if (redraw) s = draw_screen(c);
  }
  close_window(c, kFontsFrame);
}

}  // namespace config
