/*
 * Lets the user view, reset and record the hot-key codes kept in the driver image's data block. A
 * code is a set of shift-key bits, or FFFFh for a key switched off. Recording polls the BIOS
 * keyboard flags instead of reading characters, because shift keys pressed alone produce none.
 * Duplicates may exist while the menu is open and are checked only on leaving.
 */
#include "config/hot_key_menu.h"

#include <array>
#include <string_view>

#include "common/bios_data_area.h"
#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "config/menu.h"
#include "config/toolkit.h"

namespace config {

namespace {
constexpr Rect kHotKeyFrame{3, 10, 72, 24};
constexpr uint8_t kModifierBits = 0x0F;  // right Shift, left Shift, Ctrl, Alt
constexpr uint16_t kHotKeyOff = 0xFFFF;
constexpr uint8_t kBlank = 0x20;

// In the bit order above, 0Ch is Ctrl+Alt, 04h Ctrl, 03h both Shifts, 05h right Shift+Ctrl and 0Fh
// all four. They are pairwise distinct, so a reset always allows leaving.
constexpr std::array<uint16_t, common::kHotKeys> kDefaultHotKeys = {0x000C, 0x0004, 0x0003, 0x0005,
                                                                    0x000F};
uint8_t modifiers(Configurator& c) {
  return c.cpu.read8(common::kBdaSegment, BDA_OFFSET(keyboard_flags)) & kModifierBits;
}

uint16_t hot_key(Configurator& c, int i) {
  return c.image.block().get(common::field::hot_key(i));
}
void set_hot_key(Configurator& c, int i, uint16_t code) {
  c.image.block().set(common::field::hot_key(i), code);
}

bool equal_keys(Configurator& c) {
  for (int i = 0; i < common::kHotKeys; ++i) {
    for (int j = i + 1; j < common::kHotKeys; ++j) {
      // Several keys may be switched off at once, so equal FFFFh codes do not count as a clash.
      if (hot_key(c, i) == hot_key(c, j) && hot_key(c, i) != kHotKeyOff) return true;
    }
  }
  return false;
}

// The five codes beside their items, from column 28 of item 2's row.
void draw_hot_keys(Configurator& c, const MenuScreen& screen) {
  const Position value = screen.item('2').end;
  for (int i = 0; i < common::kHotKeys; ++i) {
    c.console.go_to(value.x, value.y + i);
    show_hot_key(c, hot_key(c, i));
  }
}

MenuStep reset_hot_keys(Configurator& c, const MenuScreen& screen, uint8_t /*key*/) {
  for (int i = 0; i < common::kHotKeys; ++i) set_hot_key(c, i, kDefaultHotKeys[i]);
  c.config_changed = true;
  draw_hot_keys(c, screen);
  return MenuStep::kStay;
}

MenuStep record_hot_key(Configurator& c, const MenuScreen& screen, uint8_t key) {
  // Keys '2' to '6' map to codes 0 to 4, and the same index gives the screen row below item 2; the
  // menu items must therefore keep the order of the codes.
  const int item = key - '2';
  const Position value = screen.item('2').end;
  c.config_changed = true;
  uint16_t code = hot_key(c, item);
  capture_hot_key(c, value.x, value.y + item, code);
  set_hot_key(c, item, code);
  draw_hot_keys(c, screen);
  return MenuStep::kStay;
}

// Equal hot keys are refused on leaving, until one of them is changed or switched off.
MenuStep leave_if_distinct(Configurator& c, const MenuScreen& screen, uint8_t /*key*/) {
  if (!equal_keys(c)) return MenuStep::kLeave;
  end_line(c);
  center_title(c, "Equal hotkeys not allowed. Press <sp>");
  while (read_menu_key(c) != kBlank) {
  }
  // Clearing from the "Select: " position down wipes the message, and the menu goes on with the
  // codes unchanged.
  c.console.go_to(screen.select.x, screen.select.y);
  clear_to_bottom(c);
  return MenuStep::kStay;
}

// The blanks ending item 2's label set the column for all five codes, so that label must stay at
// least as wide as those of items 3 to 6.
constexpr std::array<MenuItem, 9> kItems = {{
    {'1', "Reset to default keys", reset_hot_keys},
    {'2', "CLOCK key             ", record_hot_key},
    {'3', "CYRILLIC SWITCH key", record_hot_key},
    {'4', "FONT SWITCH key", record_hot_key},
    {'5', "Transl. Table toggle", record_hot_key},
    {'6', "Printer disable", record_hot_key},
    {kTextLine, ""},
    {'0', "End", leave_if_distinct},
    {kTextLine, ""},
}};
}  // namespace

void capture_hot_key(Configurator& c, int x, int y, uint16_t& target) {
  platform::TextConsole& con = c.console;
  c.cpu.sti();  // the keyboard interrupt keeps the shift flags that are polled here
  con.go_to(x, y);
  con.set_attribute(c.scheme.highlight_attr);
  con.write(std::string_view("Press the keys desired, <sp> to disable"));
  con.set_attribute(c.scheme.normal_attr);
  con.clear_to_line_end();
  // Waits until all shift keys are up, so one still held from before does not become part of the
  // new combination.
  while (modifiers(c) != 0) {
  }
  uint8_t m = 0;
  for (;;) {
    if (con.key_available()) {
      // Space switches the key off; other typed keys are read and dropped, which keeps them from
      // reaching the menu later.
      if (read_menu_key(c) == kBlank) {
        target = kHotKeyOff;
        return;
      }
      continue;
    }
    m = modifiers(c);
    if (m != 0) break;
  }
  uint16_t acc = m;
  uint16_t shown = 0;
  // Bits are only added until every key is released, so neither the order of pressing nor of
  // release matters: Ctrl (04h), then Alt (08h), gives 0Ch even if Ctrl is let go first. The code
  // is redrawn only when it grows. The result lies between 1 and 0Fh and cannot be mistaken for
  // FFFFh.
  do {
    m = modifiers(c);
    acc |= m;
    if (acc != shown) {
      con.go_to(x, y);
      show_hot_key(c, acc);
      shown = acc;
    }
  } while (m != 0);
  target = acc;
}

void hot_key_menu(Configurator& c) {
  run_menu(c, {kHotKeyFrame, '*', "Hot Keys", "  ", kItems, "  Select: ", draw_hot_keys});
}

}  // namespace config
