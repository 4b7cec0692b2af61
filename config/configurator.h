// Everything one run of tvkcfg works with: the console, the screen scheme, the driver
// image and what was found of a resident copy.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "config/driver_image.h"
#include "platform/cpu.h"
#include "platform/text_console.h"

namespace config {

struct ScreenScheme {
  uint8_t normal_attr = 0x17;
  uint8_t highlight_attr = 0x3F;
  uint8_t frame_attr = 0x71;
};

// A cursor position relative to the current window.
struct Position {
  int x = 1;
  int y = 1;
};

// A name a save gives its helper files: TVK.$N0 to TVK.$N9 for the new copy while it is
// written, TVK.$O0 to TVK.$O9 for the old one while the new one takes its name.
struct HelperName {
  std::array<char, 7> chars{};  // all NUL: no name
  bool empty() const { return chars[0] == 0; }
  std::string_view view() const { return {chars.data(), empty() ? 0 : chars.size()}; }
};

struct Configurator {
  explicit Configurator(platform::Cpu& c) : cpu(c), console(c) {}

  platform::Cpu& cpu;
  platform::TextConsole console;
  ScreenScheme scheme;
  DriverImage image;
  bool config_changed = false;
  bool auto_init = false;
  bool resident_ok = false;
  platform::FarPtr resident_block;  // the resident copy's config_version word
  Position sample_anchor;           // where the status-window sample hangs from
  Position sample_origin;           // its top-left corner, for the border prompts
  unsigned font_used = 0;           // font space bytes taken by loaded fonts
  HelperName restored_from;         // the helper TVK.EXE was restored from at start-up
};

}  // namespace config
