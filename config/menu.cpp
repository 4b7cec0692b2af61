/*
 * Draws a menu from its item table and runs its key loop. Drawing records the screen position of
 * each line and of the prompt in a MenuScreen; the loop uses those positions to rewrite the marks
 * and park the cursor, and passes them to the actions. What an action returns decides whether the
 * loop just goes on, draws the menu anew or ends.
 */
#include "config/menu.h"

#include <algorithm>

namespace config {

namespace {
Position cursor(Configurator& c) {
  return {c.console.where_x(), c.console.where_y()};
}

MenuScreen draw_menu(Configurator& c, const Menu& menu) {
  platform::TextConsole& con = c.console;
  open_frame(c, menu.frame, menu.frame_char);
  center_title(c, menu.title);
  end_line(c);
  end_line(c);
  MenuScreen screen;
  // Items beyond kMaxMenuLines are not drawn, which keeps the index into screen.lines within its
  // array.
  for (const MenuItem& item : menu.items.first(std::min(menu.items.size(), kMaxMenuLines))) {
    MenuScreen::Line& line = screen.lines[screen.count++];
    line.key = item.key;
    if (item.key != kTextLine) {
      con.write(menu.indent);
      con.write(item.key);
      con.write(std::string_view(". "));
    }
    line.label = cursor(c);
    con.write(item.label);
    line.end = cursor(c);
    end_line(c);
  }
  con.write(menu.prompt);
  screen.select = cursor(c);
  clear_to_bottom(c);
  if (menu.decorate != nullptr) menu.decorate(c, screen);
  return screen;
}

// Line i of the screen belongs to item i of the menu, because draw_menu adds one line per item in
// table order. The mark replaces the label's first character, so labels of marked items start with
// a blank.
void write_marks(Configurator& c, const Menu& menu, const MenuScreen& screen) {
  for (std::size_t i = 0; i < screen.count; ++i) {
    if (menu.items[i].mark == nullptr) continue;
    c.console.go_to(screen.lines[i].label.x, screen.lines[i].label.y);
    c.console.write(menu.items[i].mark(c));
  }
}

// The digit test also keeps key 00h, which read_menu_key gives for extended keys, from matching a
// text line, whose key is 0 too.
const MenuItem* chosen(const Menu& menu, uint8_t key) {
  if (key < '0' || key > '9') return nullptr;
  for (const MenuItem& item : menu.items) {
    if (item.key == key && item.action != nullptr) return &item;
  }
  return nullptr;
}
}  // namespace

const MenuScreen::Line& MenuScreen::item(uint8_t key) const {
  for (std::size_t i = 0; i < count; ++i) {
    if (lines[i].key == key) return lines[i];
  }
  return lines[0];
}

void run_menu(Configurator& c, const Menu& menu) {
  MenuScreen screen = draw_menu(c, menu);
  for (;;) {
    // Rewriting the marks on each pass is what shows a toggle's new state after kStay, without
    // drawing the menu again.
    write_marks(c, menu, screen);
    c.console.go_to(screen.select.x, screen.select.y);
    const uint8_t key = read_menu_key(c);
    const MenuItem* item = chosen(menu, key);
    if (item == nullptr) continue;
    const MenuStep step = item->action(c, screen, key);
    if (step == MenuStep::kLeave) break;
    if (step == MenuStep::kRedraw) screen = draw_menu(c, menu);
  }
  if (menu.close_on_leave) close_window(c, menu.frame);
}

MenuStep leave_menu(Configurator& /*c*/, const MenuScreen& /*screen*/, uint8_t /*key*/) {
  return MenuStep::kLeave;
}

}  // namespace config
