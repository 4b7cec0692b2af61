// The text-window console a DOS program links with: a current window on the text
// screen, a cursor inside it, a current attribute, key and line input, and the text
// mode. It reaches the PC only through the video BIOS (INT 10h) and the keyboard BIOS
// (INT 16h), so every hook in those chains sees its calls.
//
// Coordinates are 1-based. Windows are given in screen columns and rows; the cursor is
// relative to the current window.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/cpu.h"

namespace platform {

// A text mode as the console reports it: the BIOS mode number in the low byte, and
// kFont8x8 when more than 25 rows are shown.
inline constexpr uint16_t kFont8x8 = 0x0100;

class TextConsole {
 public:
  // Takes the current mode, page, screen size and cursor; the window is the whole
  // screen.
  explicit TextConsole(Cpu& cpu);

  Cpu& cpu() { return *cpu_; }
  int screen_columns() const { return columns_; }
  int screen_rows() const { return rows_; }

  // A rectangle off the screen or with its corners the wrong way round is ignored.
  void set_window(int x1, int y1, int x2, int y2);
  int window_left() const { return x1_; }
  int window_top() const { return y1_; }
  int window_right() const { return x2_; }
  int window_bottom() const { return y2_; }
  int window_width() const { return x2_ - x1_ + 1; }
  int window_height() const { return y2_ - y1_ + 1; }

  uint8_t attribute() const { return attribute_; }
  void set_attribute(uint8_t a) { attribute_ = a; }

  void clear_window();       // blanks in the current attribute, cursor to (1, 1)
  void clear_to_line_end();  // from the cursor to the right edge; the cursor stays
  void go_to(int x, int y);  // ignored outside the window
  int where_x() const { return x_; }
  int where_y() const { return y_; }

  // At the hardware cursor, wherever DOS or the BIOS left it (kept inside the window).
  // Every byte is a glyph; wraps at the right edge and scrolls the window past its
  // bottom row.
  void write(uint8_t c);
  void write(std::string_view text);
  void new_line();

  // One key, no echo. A key with an extended code gives 00h, then its scan code.
  uint8_t read_key();
  // Whether read_key would return at once.
  bool key_available();
  // Echoed input of up to kLineMax characters ended by Enter: Backspace takes back the
  // last character, Esc the whole line; other keys without a character are ignored.
  // The line goes into `storage`; the view returned is the part typed.
  static constexpr std::size_t kLineMax = 255;
  std::string_view read_line(std::span<char, kLineMax> storage);

  uint16_t text_mode();
  // Clears the screen; the window becomes the whole screen.
  void set_text_mode(uint16_t mode);

 private:
  void place_cursor();
  void follow_cursor();
  void put(uint8_t c);
  void scroll_up();
  void read_screen_size();

  Cpu* cpu_;
  uint8_t page_ = 0;
  int columns_ = 80;
  int rows_ = 25;
  int x1_ = 1, y1_ = 1, x2_ = 80, y2_ = 25;
  int x_ = 1, y_ = 1;
  uint8_t attribute_ = 0x07;
  int pending_scan_ = -1;  // the second half of an extended key
};

}  // namespace platform
