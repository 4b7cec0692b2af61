// Colour attributes and hot-key codes as the editors show them, and the key loop that
// edits one attribute.
#include <array>
#include <string_view>

#include "config/toolkit.h"

namespace config {

namespace {
// All names are padded to seven characters, so a new name fully covers the old one and the columns
// after it stay in place.
constexpr std::array<std::string_view, 8> kColourNames = {
    "Black  ", "Blue   ", "Green  ", "Cyan   ", "Red    ", "Magenta", "Brown  ", "White  "};

struct ShiftKeyName {
  uint16_t mask;
  std::string_view name;
};
constexpr std::array<ShiftKeyName, 4> kShiftKeyNames = {
    {{0x0001, "RightShift"}, {0x0002, "LeftShift"}, {0x0004, "Ctrl"}, {0x0008, "Alt"}}};
// Has all four shift bits set as well, so show_hot_key must test for it before it looks at the
// masks.
constexpr uint16_t kHotKeyOff = 0xFFFF;

constexpr uint8_t kIntensity = 0x08;
constexpr uint8_t kEscape = 0x1B;
}  // namespace

// Shows bits 0-2, bit 3 and bits 4-6 in that order; 4Eh gives Brown, a set intensity mark and Red.
// Bit 7 is not shown.
void show_colour(Configurator& c, uint8_t attribute) {
  platform::TextConsole& con = c.console;
  con.write(kColourNames[attribute & 0x07]);
  con.write(std::string_view("     "));
  con.write(mark_char((attribute & kIntensity) != 0));
  con.write(std::string_view("       "));
  con.write(kColourNames[(attribute >> 4) & 0x07]);
}

void edit_colour(Configurator& c, uint8_t& attribute, int x, int y) {
  bool foreground = false;
  bool background = false;
  for (;;) {
    c.console.go_to(x, y);
    const uint8_t key = read_menu_key(c);
    if (key == kEscape) return;
    bool changed = false;
    if (key == 'f' || key == 'F') {
      foreground = true;
      background = false;
    } else if (key == 'b' || key == 'B') {
      background = true;
      foreground = false;
    } else if (key >= '0' && key <= '7') {
      const uint8_t n = key - '0';
      if (foreground) attribute = static_cast<uint8_t>((attribute & 0xF8) + n);
      // A background colour clears the blink bit with the old background.
      if (background) attribute = static_cast<uint8_t>(n * 16 + (attribute & 0x0F));
      foreground = background = false;
      changed = true;
    } else if (key == 'i' || key == 'I') {
      attribute ^= kIntensity;
      changed = true;
    }
    if (changed) {
      c.console.go_to(x, y);
      show_colour(c, attribute);
      draw_sample(c, c.sample_anchor);
      c.config_changed = true;
    }
  }
}

void show_hot_key(Configurator& c, uint16_t code) {
  if (code == kHotKeyOff) {
    c.console.write(std::string_view("<Off>"));
  } else {
    // Each set bit adds its own name, so 000Ch shows as <Ctrl><Alt>.
    for (const ShiftKeyName& key : kShiftKeyNames) {
      if ((code & key.mask) == 0) continue;
      c.console.write('<');
      c.console.write(key.name);
      c.console.write('>');
    }
  }
  // The text varies in length, so what is left of a longer earlier one has to be erased.
  c.console.clear_to_line_end();
}

}  // namespace config
