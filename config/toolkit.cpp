/*
 * Gives the screens their common drawing steps and key reading on top of the text console.
 * open_frame leaves the window set to the inside of the frame, so the titles, line ends and
 * clearing that follow work in coordinates relative to it. Colours come from the configurator's
 * scheme, except for the plain attribute used to clear a closed window.
 */
#include "config/toolkit.h"

namespace config {

namespace {
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kCloseAttribute = 0x07;

void repeat(Configurator& c, uint8_t ch, int times) {
  for (int i = 0; i < times; ++i) c.console.write(ch);
}
}  // namespace

// Each edge is drawn in a window of its own one row taller than the edge, so that the
// wrap after its last character never scrolls it.
void open_frame(Configurator& c, Rect r, uint8_t frame_char) {
  platform::TextConsole& con = c.console;
  con.set_window(r.x1, r.y1, r.x2, r.y2);
  con.set_attribute(c.scheme.frame_attr);
  repeat(c, frame_char, r.x2 - r.x1 + 1);
  for (int column : {r.x1, r.x2}) {
    con.set_window(column, r.y1, column, r.y2 + 1);
    con.go_to(1, 1);
    repeat(c, frame_char, r.y2 - r.y1 + 1);
  }
  con.set_window(r.x1, r.y2, r.x2, r.y2 + 1);
  con.go_to(1, 1);
  repeat(c, frame_char, r.x2 - r.x1 + 1);
  // Shrinking the window by one cell on each side keeps later writing and scrolling off the
  // border.
  con.set_window(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1);
  con.go_to(1, 1);
  con.set_attribute(c.scheme.normal_attr);
}

// The window stays set to the whole rectangle afterwards, border included, so whoever draws next
// has to set its own.
void close_window(Configurator& c, Rect r) {
  c.console.set_window(r.x1, r.y1, r.x2, r.y2);
  c.console.set_attribute(kCloseAttribute);
  c.console.clear_window();
  c.console.set_attribute(c.scheme.normal_attr);
}

// The line is cleared before the highlight is switched on, so only the text itself is highlighted.
// In a window 49 columns wide, a title of 19 characters starts at column (49 - 19) / 2 = 15.
void center_title(Configurator& c, std::string_view text) {
  platform::TextConsole& con = c.console;
  con.clear_to_line_end();
  con.set_attribute(c.scheme.highlight_attr);
  con.go_to((con.window_width() - static_cast<int>(text.size())) / 2, con.where_y());
  con.write(text);
  con.set_attribute(c.scheme.normal_attr);
}

void end_line(Configurator& c) {
  c.console.clear_to_line_end();
  c.console.new_line();
}

void clear_to_bottom(Configurator& c) {
  platform::TextConsole& con = c.console;
  con.clear_to_line_end();
  const int x = con.where_x();
  const int y = con.where_y();
  // Stopping on the last row matters: one more new line there would scroll the window and shift
  // the text already drawn.
  while (con.where_y() != con.window_height()) {
    con.new_line();
    con.clear_to_line_end();
  }
  con.go_to(x, y);
}

uint8_t read_menu_key(Configurator& c) {
  const uint8_t key = c.console.read_key();
  if (key == 0) c.console.read_key();
  return key;
}

uint8_t mark_char(bool flag) {
  return flag ? '+' : kBlank;
}

uint8_t bit_mark(uint8_t value, uint8_t mask) {
  return mark_char((value & mask) != 0);
}

void show_message(Configurator& c, std::string_view text) {
  end_line(c);
  center_title(c, text);
  end_line(c);
  center_title(c, "Press  <Space>");
  while (read_menu_key(c) != kBlank) {
  }
}

}  // namespace config
