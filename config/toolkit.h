// The screen toolkit every tvkcfg screen is built from: framed windows, centred titles,
// lines cleared to their end, marks, messages that wait for Space, the live sample of
// the driver's status window with its border prompts, and the colour and hot-key
// displays the editors share. Every routine that changes the attribute leaves it at the
// scheme's normal attribute.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/configurator.h"

namespace config {

// Screen rectangles in 1-based screen columns and rows.
struct Rect {
  int x1, y1, x2, y2;
};

void open_frame(Configurator& c, Rect r, uint8_t frame_char);
void close_window(Configurator& c, Rect r);
void center_title(Configurator& c, std::string_view text);
void end_line(Configurator& c);
void clear_to_bottom(Configurator& c);
// One key without echo; 00h for a key with an extended code, whose scan code is read
// and dropped with it, so that it is never taken for a digit or a letter.
uint8_t read_menu_key(Configurator& c);
uint8_t mark_char(bool flag);
uint8_t bit_mark(uint8_t value, uint8_t mask);
void show_message(Configurator& c, std::string_view text);

// The three-row sample of the status window, two rows below `anchor`.
void draw_sample(Configurator& c, Position anchor);
// Reads one key into `target` (00h for a key with an extended code), then redraws.
void ask_border_char(Configurator& c, uint8_t& target, int dx, int dy, std::string_view label);

void show_colour(Configurator& c, uint8_t attribute);
// Edits one attribute with the keys f/b, 0-7 and i until Esc; the field is at (x, y).
void edit_colour(Configurator& c, uint8_t& attribute, int x, int y);
void show_hot_key(Configurator& c, uint16_t code);

}  // namespace config
