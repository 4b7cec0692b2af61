// The menu every tvkcfg screen is: a frame with a centred title, one line per entry
// (an item's "K. " and its label after the menu's indent, or a line of text), the select
// prompt, and a loop that reads keys and runs the action of the item a digit chooses.
// Every other key is ignored, a key with an extended code whole: its second half (a
// scan code) is never taken for a digit or a letter. An item's label, action and mark
// stand together in one table, so a menu is that table and little else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "config/configurator.h"
#include "config/toolkit.h"

namespace config {

enum class MenuStep {
  kStay,    // the menu stays as it is (the action rewrote what it changed)
  kRedraw,  // the action covered the menu: it is drawn again
  kLeave,
};

inline constexpr std::size_t kMaxMenuLines = 16;

// Where a drawn menu put its lines and its prompt.
struct MenuScreen {
  struct Line {
    uint8_t key = 0;
    Position label;  // the label's first column: the item's mark, if it has one
    Position end;    // the cursor after the label
  };
  std::array<Line, kMaxMenuLines> lines{};
  std::size_t count = 0;
  Position select;  // where the cursor waits for a key

  // The line of the item chosen by `key` (the first line when there is none).
  const Line& item(uint8_t key) const;
};

using MenuAction = MenuStep (*)(Configurator& c, const MenuScreen& screen, uint8_t key);
using MenuMark = uint8_t (*)(Configurator& c);

inline constexpr uint8_t kTextLine = 0;

struct MenuItem {
  uint8_t key = kTextLine;  // the digit that chooses the item; kTextLine: a line of text
  std::string_view label;   // what follows "K. ", or the whole line of text
  MenuAction action = nullptr;
  MenuMark mark = nullptr;  // written over the label's first column before each key
};

struct Menu {
  Rect frame;
  uint8_t frame_char;
  std::string_view title;
  std::string_view indent;  // before each item's "K. "
  std::span<const MenuItem> items;
  std::string_view prompt;  // the select prompt, written whole after the items
  // Drawn after the menu: values, lists and help beside the items.
  void (*decorate)(Configurator& c, const MenuScreen& screen) = nullptr;
  bool close_on_leave = true;  // false: the caller's redraw covers the frame
};

// Draws the menu and runs its key loop until an action leaves it.
void run_menu(Configurator& c, const Menu& menu);
// The action of End, Quit and the like.
MenuStep leave_menu(Configurator& c, const MenuScreen& screen, uint8_t key);

}  // namespace config
