/*
 * Runs the configurator's top-level screen as a loop: the menu is painted once, keys are read at
 * the Select prompt, and a key either flips an option bit or hands the screen to an editor. A flip
 * repaints just its own mark, so the positions recorded while painting stay good; after an editor
 * the whole menu is painted again and the positions are taken anew. A toggle changes only the
 * image in memory and sets config_changed; saving to the file is left to the caller.
 */
#include "config/main_menu.h"

#include <array>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "config/colour_settings.h"
#include "config/font_manager.h"
#include "config/hot_key_menu.h"
#include "config/image_access.h"
#include "config/toolkit.h"
#include "config/translate_menu.h"

namespace config {

namespace {
constexpr Rect kMenuFrame{15, 5, 65, 19};
constexpr uint8_t kMenuFrameChar = '+';

// A menu key and what it does; the menu is drawn again after it.
struct MenuEntry {
  uint8_t key;
  void (*action)(Configurator&);
};

// The menu shows item 7 only when a resident driver was found, but the key is matched in either
// case, so the condition is tested again here.
void write_memory_entry(Configurator& c) {
  if (c.resident_ok) write_into_memory(c);
}

constexpr std::array<MenuEntry, 5> kEditorEntries = {{
    {'3', color_settings},
    {'4', hot_key_menu},
    {'5', translate_menu},
    {'6', ega_fonts},
    {'7', write_memory_entry},
}};

struct MenuPlaces {
  Position first_mark;  // the mark of item 1; item 2's is one row below
  Position select;
};

void write_item(Configurator& c, std::string_view text) {
  c.console.write(text);
  end_line(c);
}

MenuPlaces draw_menu(Configurator& c) {
  platform::TextConsole& con = c.console;
  open_frame(c, kMenuFrame, kMenuFrameChar);
  center_title(c, "Tavrik configurator");
  end_line(c);
  end_line(c);
  MenuPlaces places;
  const uint8_t flags = c.image.block().get(common::field::initial_mode_flags);
  con.write(std::string_view("  1. "));
  places.first_mark = {con.where_x(), con.where_y()};
  con.write(bit_mark(flags, common::kLine26Mode));
  write_item(c, " 26th line enable (standard CGA only)");
  con.write(std::string_view("  2. "));
  con.write(bit_mark(flags, common::kPrinterCutOff));
  write_item(c, " Printer disable flag");
  write_item(c, "  3.   Colors/Borders...");
  write_item(c, "  4.   Hot Keys...");
  write_item(c, "  5.   Keyboard Translate...");
  write_item(c, "  6.   EGA Fonts ...");
  if (c.resident_ok) write_item(c, "  7.   Write configuration into memory");
  end_line(c);
  con.write(std::string_view("  0.   Quit/Save"));
  end_line(c);
  end_line(c);
  con.write(std::string_view("  Select:"));
  places.select = {con.where_x(), con.where_y()};
  clear_to_bottom(c);
  return places;
}

// XOR flips the bits of `mask` and leaves the others alone: flags 05h with mask 04h become 01h.
// The mark is drawn from the new value, so screen and image agree.
void toggle(Configurator& c, uint8_t mask, Position mark) {
  common::ImageBlock block = c.image.block();
  const auto flags = static_cast<uint8_t>(block.get(common::field::initial_mode_flags) ^ mask);
  block.set(common::field::initial_mode_flags, flags);
  c.console.go_to(mark.x, mark.y);
  c.console.write(bit_mark(flags, mask));
  c.config_changed = true;
}
}  // namespace

void main_menu(Configurator& c) {
  MenuPlaces places = draw_menu(c);
  for (;;) {
    c.console.go_to(places.select.x, places.select.y);
    const uint8_t key = c.console.read_key();
    if (key == '0') break;
    if (key == '1') {
      toggle(c, common::kLine26Mode, places.first_mark);
      continue;
    }
    if (key == '2') {
      toggle(c, common::kPrinterCutOff, {places.first_mark.x, places.first_mark.y + 1});
      continue;
    }
    // A key without an entry changes nothing and the prompt is read again. The keys in the table
    // differ, so one key press runs at most one action.
    for (const MenuEntry& entry : kEditorEntries) {
      if (entry.key != key) continue;
      entry.action(c);
      places = draw_menu(c);
    }
  }
  close_window(c, kMenuFrame);
}

}  // namespace config
