/*
 * Lets the user pick one of three keyboard layouts and replace the custom table from a text file.
 * The menu loop repaints the three marks from the image on each pass, so the screen follows the
 * stored choice without a copy of its own. A load runs from the file prompt through DOS reads to
 * the table reader, and the image is changed only once a complete table has come back; a failed
 * load leaves the old table in place.
 */
#include "config/translate_menu.h"

#include <array>
#include <string_view>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "config/dos_calls.h"
#include "config/file_prompt.h"
#include "config/toolkit.h"
#include "config/translate_table_file.h"

namespace config {

namespace {
constexpr Rect kTranslateFrame{11, 11, 63, 23};
constexpr uint8_t kReadOnly = 0;
constexpr int kChoices = 3;

struct TranslateScreen {
  Position mark;
  Position prompt;
};

TranslateScreen draw_screen(Configurator& c) {
  platform::TextConsole& con = c.console;
  TranslateScreen s;
  open_frame(c, kTranslateFrame, 'x');
  center_title(c, "Keyboard Translate");
  end_line(c);
  end_line(c);
  con.write(std::string_view("  1. "));
  // The text that follows starts with two blanks, the first being the cell for the mark. Items 2
  // and 3 have three blanks after their number, which puts their mark cells in the same column.
  s.mark = {con.where_x(), con.where_y()};
  for (std::string_view text :
       {"  Use Bulgarian standard translation (BDS)", "  2.   Use phonetic translation",
        "  3.   Use custom translate table", "  4.   Load new custom translate table", "",
        "  0. End", ""}) {
    con.write(text);
    end_line(c);
  }
  con.write(std::string_view("  Select: "));
  s.prompt = {con.where_x(), con.where_y()};
  clear_to_bottom(c);
  return s;
}

// The file through the transfer buffer, piece by piece, until the reader has its lines.
std::optional<TranslationBytes> read_table(Configurator& c, uint16_t handle) {
  TranslateTableReader reader;
  std::array<uint8_t, 4096> piece{};
  for (;;) {
    DosResult r = dos_read(c.cpu, handle, piece);
    if (!r.ok) return std::nullopt;
    // Nothing read means the end of the file. feed answers false when it needs no more, and the
    // rest of the file is then left unread.
    if (r.value == 0 || !reader.feed(std::span<const uint8_t>(piece).first(r.value))) break;
  }
  return reader.finish();
}
}  // namespace

void load_translate_table(Configurator& c) {
  const std::string name = ask_file_name(c, "Translate Table Load");
  if (name.empty()) return;
  DosResult opened = dos_open(c.cpu, name, kReadOnly);
  if (!opened.ok) {
    show_message(c, "File not found");
    return;
  }
  std::optional<TranslationBytes> table = read_table(c, opened.value);
  // Closed before the result is looked at, so the handle is given back whether or not the table
  // was good.
  dos_close(c.cpu, opened.value);
  if (!table) {
    show_message(c, "Incorrect file format");
    return;
  }
  c.image.block().write_bytes(common::kLayoutTable1, *table);
  c.config_changed = true;
}

void translate_menu(Configurator& c) {
  TranslateScreen s = draw_screen(c);
  for (;;) {
    // The stored choice counts from 0 while the keys count from 1: key '2' stores 1 and marks the
    // second row. A value above 2 would leave all three marks blank.
    const uint8_t choice = c.image.block().get(common::field::layout_choice);
    for (int i = 0; i < kChoices; ++i) {
      c.console.go_to(s.mark.x, s.mark.y + i);
      c.console.write(mark_char(choice == i));
    }
    c.console.go_to(s.prompt.x, s.prompt.y);
    const uint8_t key = c.console.read_key();
    if (key == '0') break;
    if (key >= '1' && key <= '3') {
      c.image.block().set(common::field::layout_choice, static_cast<uint8_t>(key - '1'));
      c.config_changed = true;
    } else if (key == '4') {
      load_translate_table(c);
      // Painted again even when nothing was loaded, since a message may have been written over the
      // menu.
      s = draw_screen(c);
    }
  }
  close_window(c, kTranslateFrame);
}

}  // namespace config
