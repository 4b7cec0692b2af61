#include "config/tvkcfg.h"

#include <array>
#include <string_view>

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "config/configurator.h"
#include "config/dos_calls.h"
#include "config/font_manager.h"
#include "config/font_table_edit.h"
#include "config/image_access.h"
#include "config/main_menu.h"
#include "config/toolkit.h"

namespace config {

namespace {
constexpr ScreenScheme kMonochromeScheme{0x07, 0x0F, 0x70};
constexpr ScreenScheme kColourScheme{0x17, 0x3F, 0x71};
constexpr uint8_t kPlainAttribute = 0x07;
constexpr std::string_view kHelpLines[] = {
    "TVKCFG edits the configuration stored in TVK.EXE of the current directory.",
    "  TVKCFG      the full-screen menu; asks on leaving whether to save",
    "  TVKCFG /i   loads FONTS.16 and FONTS.8 as the first fonts, the ROM fonts",
    "              after them, turns font switching on, and saves",
};

// Modes 2, 3 and 7 are the BIOS text modes with 80 columns. Only the low byte counts, so 5003h is
// taken as mode 3.
bool is_80_column_text(uint16_t mode) {
  const uint8_t number = mode & 0xFF;
  return number == 2 || number == 3 || number == 7;
}

constexpr std::array<std::string_view, 2> kAutoInitFiles = {"fonts.16", "fonts.8"};
constexpr std::array<uint8_t, 2> kAutoInitRomHeights = {16, 8};

// The unattended set-up: the two font files of the current directory, then the two ROM
// fonts behind them, the font space filled from its start. The table is emptied first,
// so that no entry is left pointing into font space being filled again, and each font
// that loads takes the next entry, so that a missing file leaves no hole (the table ends
// at its first empty entry). Font switching goes on: the fonts are there to be shown.
// Returns, bit by bit in kAutoInitFiles order, the files that did not load.
unsigned auto_init_fonts(Configurator& c) {
  common::ImageBlock block = c.image.block();
  for (int k = 0; k < common::kFontSlots; ++k) block.set(common::field::font_height(k), 0);
  c.font_used = 0;
  int next = 0;
  unsigned missing = 0;
  for (std::size_t i = 0; i < kAutoInitFiles.size(); ++i) {
    if (load_font(c, next, kAutoInitFiles[i])) {
      ++next;
    } else {
      missing |= 1U << i;
    }
  }
  for (uint8_t height : kAutoInitRomHeights) add_rom_font(c.image, next++, height);
  block.set(common::field::font_switch_enabled, 1);
  c.config_changed = true;
  return missing;
}

// "Auto init done", and which font files it had to do without.
void report_auto_init(Configurator& c, unsigned missing) {
  platform::TextConsole& con = c.console;
  con.write(std::string_view("Auto init done"));
  const char* joint = " without ";
  for (std::size_t i = 0; i < kAutoInitFiles.size(); ++i) {
    if ((missing & (1U << i)) == 0) continue;
    con.write(std::string_view(joint));
    con.write(kAutoInitFiles[i]);
    joint = " and ";
  }
  con.new_line();
}

bool ask_to_save(Configurator& c) {
  platform::TextConsole& con = c.console;
  con.new_line();
  con.write(std::string_view("Save changes to "));
  con.write(std::string_view(kDriverFileName));
  con.write(std::string_view(" ? "));
  uint8_t answer = 0;
  while (answer != 'Y' && answer != 'N') {
    answer = read_menu_key(c);
    if (answer >= 'a' && answer <= 'z') answer = static_cast<uint8_t>(answer - 'a' + 'A');
  }
  con.write(answer);
  con.new_line();
  return answer != 'Y' || write_driver_file(c);
}
}  // namespace

StartRequest start_request(std::string_view tail) {
  // Only a tail of exactly one argument asks for something; the first argument and
  // whether a second follows are all that is kept.
  std::string_view first;
  int count = 0;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t' && tail[i] != '\r') ++i;
    if (i > start && count++ == 0) first = std::string_view(tail.data() + start, i - start);
    if (i < tail.size() && tail[i] == '\r') break;
  }
  if (count != 1) return StartRequest::kMenu;
  if (first == "/i") return StartRequest::kAutoInit;
  if (first == "/?") return StartRequest::kHelp;
  return StartRequest::kMenu;
}

void tvkcfg(platform::Cpu& cpu) {
  Configurator c(cpu);
  platform::TextConsole& con = c.console;
  std::array<char, 128> tail_storage{};
  const StartRequest request = start_request(common::command_tail(cpu, tail_storage));
  if (request == StartRequest::kHelp) {
    for (std::string_view line : kHelpLines) {
      con.write(line);
      con.new_line();
    }
    common::dos_exit(cpu, 0);
    return;
  }
  c.config_changed = false;
  const uint16_t saved_mode = con.text_mode();
  const bool mode_switched = !is_80_column_text(saved_mode);
  if (mode_switched) con.set_text_mode(3);
  c.scheme = saved_mode == 2 || saved_mode == 7 ? kMonochromeScheme : kColourScheme;
  if (!read_driver_file(c)) return;
  find_resident_driver(c);
  const Rect whole{con.window_left(), con.window_top(), con.window_right(), con.window_bottom()};
  con.clear_window();

  c.auto_init = request == StartRequest::kAutoInit;
  unsigned missing_fonts = 0;
  if (c.auto_init) {
    missing_fonts = auto_init_fonts(c);
  } else {
    main_menu(c);
  }

  con.set_attribute(kPlainAttribute);
  con.set_window(whole.x1, whole.y1, whole.x2, whole.y2);
  con.clear_window();
  if (!c.restored_from.empty()) {
    con.write(std::string_view("tvk.exe was missing after a save cut short: restored from "));
    con.write(c.restored_from.view());
    con.new_line();
  }
  if (c.config_changed && !c.auto_init && !ask_to_save(c)) return;
  if (c.auto_init) {
    if (!write_driver_file(c)) return;
    report_auto_init(c, missing_fonts);
  }
  if (mode_switched) con.set_text_mode(saved_mode);
  common::dos_exit(cpu, 0);
}

}  // namespace config
