#include "config/hot_key_menu.h"

#include <array>
#include <string_view>

#include "common/bios_data_area.h"
#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "config/toolkit.h"

namespace config {

namespace {
constexpr Rect kHotKeyFrame{3, 10, 72, 24};
constexpr uint8_t kModifierBits = 0x0F;  // right Shift, left Shift, Ctrl, Alt
constexpr uint16_t kHotKeyOff = 0xFFFF;
constexpr uint8_t kBlank = 0x20;

constexpr std::array<uint16_t, common::kHotKeys> kDefaultHotKeys = {0x000C, 0x0004, 0x0003, 0x0005,
                                                                    0x000F};
constexpr std::array<std::string_view, common::kHotKeys> kItems = {
    "  2. CLOCK key             ", "  3. CYRILLIC SWITCH key", "  4. FONT SWITCH key",
    "  5. Transl. Table toggle", "  6. Printer disable"};

uint8_t modifiers(Configurator& c) {
  return c.cpu.read8(common::kBdaSegment, BDA_OFFSET(keyboard_flags)) & kModifierBits;
}

uint16_t hot_key(Configurator& c, int i) {
  return c.image.block().get(common::field::hot_key(i));
}
void set_hot_key(Configurator& c, int i, uint16_t code) {
  c.image.block().set(common::field::hot_key(i), code);
}

struct HotKeyScreen {
  Position value;  // of the first item
  Position prompt;
};

HotKeyScreen draw_screen(Configurator& c) {
  platform::TextConsole& con = c.console;
  HotKeyScreen s;
  open_frame(c, kHotKeyFrame, '*');
  center_title(c, "Hot Keys");
  end_line(c);
  end_line(c);
  con.write(std::string_view("  1. Reset to default keys"));
  end_line(c);
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    con.write(kItems[i]);
    if (i == 0) s.value = {con.where_x(), con.where_y()};
    end_line(c);
  }
  s.prompt = menu_foot(c, "  ");
  return s;
}

bool equal_keys(Configurator& c) {
  for (int i = 0; i < common::kHotKeys; ++i) {
    for (int j = i + 1; j < common::kHotKeys; ++j) {
      if (hot_key(c, i) == hot_key(c, j) && hot_key(c, i) != kHotKeyOff) return true;
    }
  }
  return false;
}
}  // namespace

void capture_hot_key(Configurator& c, int x, int y, uint16_t& target) {
  platform::TextConsole& con = c.console;
  c.cpu.sti();  // the keyboard interrupt keeps the shift flags that are polled here
  con.go_to(x, y);
  con.set_attribute(c.scheme.highlight_attr);
  con.write(std::string_view("Press the keys desired, <sp> to disable"));
  con.set_attribute(c.scheme.normal_attr);
  con.clear_to_line_end();
  while (modifiers(c) != 0) {
  }
  uint8_t m = 0;
  for (;;) {
    if (con.key_available()) {
      if (con.read_key() == kBlank) {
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
  HotKeyScreen s = draw_screen(c);
  bool values_due = true;
  for (;;) {
    if (values_due) {
      for (int i = 0; i < common::kHotKeys; ++i) {
        c.console.go_to(s.value.x, s.value.y + i);
        show_hot_key(c, hot_key(c, i));
      }
      values_due = false;
    }
    c.console.go_to(s.prompt.x, s.prompt.y);
    const uint8_t key = c.console.read_key();
    if (key == '0') {
      if (!equal_keys(c)) break;
      end_line(c);
      center_title(c, "Equal hotkeys not allowed. Press <sp>");
      while (c.console.read_key() != kBlank) {
      }
      c.console.go_to(s.prompt.x, s.prompt.y);
      clear_to_bottom(c);
      continue;
    }
    if (key < '1' || key > '6') continue;
    c.config_changed = true;
    values_due = true;
    if (key == '1') {
      for (int i = 0; i < common::kHotKeys; ++i) set_hot_key(c, i, kDefaultHotKeys[i]);
      continue;
    }
    const int item = key - '2';
    uint16_t code = hot_key(c, item);
    capture_hot_key(c, s.value.x, s.value.y + item, code);
    set_hot_key(c, item, code);
  }
  close_window(c, kHotKeyFrame);
}

}  // namespace config
