/*
 * A text window on the BIOS screen and keyboard services. Positions are 1-based and relative to
 * the window; place_cursor turns them into the BIOS's 0-based screen cells and follow_cursor turns
 * them back. Public writes first pick up the hardware cursor, then draw, wrap at the right edge
 * and scroll at the bottom. Screen size and page are cached by read_screen_size, which has to run
 * again after a mode change.
 */
#include "platform/text_console.h"

#include <algorithm>

#include "platform/interrupt_call.h"

namespace platform {

namespace {
constexpr uint8_t kVideo = 0x10;
constexpr uint8_t kKeyboard = 0x16;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kEscape = 0x1B;
constexpr int kStandardRows = 25;

uint16_t word(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>(high << 8 | low);
}
}  // namespace

// The cursor stays where the program found it, so that its first text follows what was
// on the screen before.
TextConsole::TextConsole(Cpu& cpu) : cpu_(&cpu) {
  read_screen_size();
  x2_ = columns_;
  y2_ = rows_;
  Registers cursor = call_interrupt(*cpu_, kVideo, {.ax = 0x0300, .bx = word(page_, 0)});
  x_ = std::min(cursor.dl() + 1, columns_);
  y_ = std::min(cursor.dh() + 1, rows_);
}

void TextConsole::read_screen_size() {
  Registers mode = call_interrupt(*cpu_, kVideo, {.ax = 0x0F00});
  page_ = mode.bh();
  // A reported width of 0 would leave no usable window, so 80 stands in.
  columns_ = mode.ah() == 0 ? 80 : mode.ah();
  // Font information answers only on an EGA or VGA; elsewhere DL keeps its 25 rows.
  Registers font = call_interrupt(*cpu_, kVideo, {.ax = 0x1130, .dx = kStandardRows - 1});
  // DL holds the last row's number: 49 means 50 rows.
  rows_ = font.dl() + 1;
  if (rows_ < kStandardRows) rows_ = kStandardRows;
}

// Bounds are inclusive screen positions. An invalid window is ignored and the old one stays; a
// valid one moves the cursor to its top left.
void TextConsole::set_window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > columns_ || y2 > rows_ || x1 > x2 || y1 > y2) return;
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  x_ = 1;
  y_ = 1;
  place_cursor();
}

// Both the window origin and the position count from 1, hence the 2: column 1 of a window starting
// at column 10 is BIOS column 9.
void TextConsole::place_cursor() {
  call_interrupt(
      *cpu_, kVideo,
      {.ax = 0x0200,
       .bx = word(page_, 0),
       .dx = word(static_cast<uint8_t>(y1_ + y_ - 2), static_cast<uint8_t>(x1_ + x_ - 2))});
}

void TextConsole::scroll_up() {
  call_interrupt(*cpu_, kVideo,
                 {.ax = 0x0601,
                  .bx = word(attribute_, 0),
                  .cx = word(static_cast<uint8_t>(y1_ - 1), static_cast<uint8_t>(x1_ - 1)),
                  .dx = word(static_cast<uint8_t>(y2_ - 1), static_cast<uint8_t>(x2_ - 1))});
}

void TextConsole::clear_window() {
  call_interrupt(*cpu_, kVideo,
                 {.ax = 0x0600,
                  .bx = word(attribute_, 0),
                  .cx = word(static_cast<uint8_t>(y1_ - 1), static_cast<uint8_t>(x1_ - 1)),
                  .dx = word(static_cast<uint8_t>(y2_ - 1), static_cast<uint8_t>(x2_ - 1))});
  x_ = 1;
  y_ = 1;
  place_cursor();
}

// DOS and the BIOS write at the hardware cursor too (DOS's critical-error question, for
// one), so text goes where the cursor is now, not where this console last left it.
void TextConsole::follow_cursor() {
  Registers cursor = call_interrupt(*cpu_, kVideo, {.ax = 0x0300, .bx = word(page_, 0)});
  // A cursor outside the window is pulled to its nearest edge.
  x_ = std::clamp(cursor.dl() + 2 - x1_, 1, window_width());
  y_ = std::clamp(cursor.dh() + 2 - y1_, 1, window_height());
}

void TextConsole::clear_to_line_end() {
  follow_cursor();
  // The BIOS fills from the hardware cursor, which may lie outside the window until it is placed
  // again.
  place_cursor();
  call_interrupt(*cpu_, kVideo,
                 {.ax = word(0x09, kBlank),
                  .bx = word(page_, attribute_),
                  .cx = static_cast<uint16_t>(window_width() - x_ + 1)});
}

void TextConsole::go_to(int x, int y) {
  if (x < 1 || y < 1 || x > window_width() || y > window_height()) return;
  x_ = x;
  y_ = y;
  place_cursor();
}

void TextConsole::write(uint8_t c) {
  follow_cursor();
  put(c);
}

// Function 09h does not move the cursor, so it is placed before and after. It also draws control
// codes as glyphs, so a line break takes new_line().
void TextConsole::put(uint8_t c) {
  place_cursor();
  call_interrupt(*cpu_, kVideo, {.ax = word(0x09, c), .bx = word(page_, attribute_), .cx = 1});
  if (++x_ > window_width()) {
    // The hardware cursor is still on the cell just written, so new_line() finds the right row
    // although x_ is past the edge.
    new_line();
    return;
  }
  place_cursor();
}

void TextConsole::write(std::string_view text) {
  follow_cursor();
  for (char c : text) put(static_cast<uint8_t>(c));
}

void TextConsole::new_line() {
  follow_cursor();
  x_ = 1;
  if (y_ == window_height()) {
    scroll_up();
  } else {
    ++y_;
  }
  place_cursor();
}

// A key without a character takes two calls: F1 gives 0, then its scan code 0x3B without waiting.
uint8_t TextConsole::read_key() {
  if (pending_scan_ >= 0) {
    const auto scan = static_cast<uint8_t>(pending_scan_);
    pending_scan_ = -1;
    return scan;
  }
  Registers key = call_interrupt(*cpu_, kKeyboard, {.ax = 0x0000});
  if (key.al() == 0) pending_scan_ = key.ah();
  return key.al();
}

// A scan code still owed counts as a key. The BIOS check leaves the key in its buffer.
bool TextConsole::key_available() {
  if (pending_scan_ >= 0) return true;
  return !call_interrupt(*cpu_, kKeyboard, {.ax = 0x0100}).zero();
}

// The result points into storage, has no terminator and leaves out the Enter. Once kLineMax
// characters are in, further ones are dropped without echo.
std::string_view TextConsole::read_line(std::span<char, kLineMax> storage) {
  std::size_t size = 0;
  // Needs size above 0. It steps back, blanks the cell and steps back again, because writing moves
  // the cursor on. In column 1 it goes to the end of the row above; blanking that last cell wraps,
  // so the second step needs the same case.
  auto take_back = [&] {
    --size;
    if (x_ > 1) {
      go_to(x_ - 1, y_);
    } else if (y_ > 1) {
      go_to(window_width(), y_ - 1);
    }
    write(kBlank);
    if (x_ > 1) {
      go_to(x_ - 1, y_);
    } else if (y_ > 1) {
      go_to(window_width(), y_ - 1);
    }
  };
  for (;;) {
    const uint8_t c = read_key();
    if (c == 0) {
      read_key();  // the scan code of a key without a character
    } else if (c == kEnter) {
      new_line();
      return {storage.data(), size};
    } else if (c == kBackspace) {
      if (size != 0) take_back();
    } else if (c == kEscape) {
      while (size != 0) take_back();
    } else if (size < kLineMax) {
      storage[size++] = static_cast<char>(c);
      write(c);
    }
  }
}

// Also refreshes the cached screen size. More than 25 rows is reported as kFont8x8, so the result
// can be handed to set_text_mode.
uint16_t TextConsole::text_mode() {
  Registers mode = call_interrupt(*cpu_, kVideo, {.ax = 0x0F00});
  read_screen_size();
  const uint16_t number = mode.al() & 0x7F;
  return static_cast<uint16_t>(number | (rows_ > kStandardRows ? kFont8x8 : 0));
}

void TextConsole::set_text_mode(uint16_t mode) {
  call_interrupt(*cpu_, kVideo, {.ax = static_cast<uint16_t>(mode & 0x7F)});
  // Has to follow the mode change, which loads the mode's default font.
  if ((mode & kFont8x8) != 0) call_interrupt(*cpu_, kVideo, {.ax = 0x1112, .bx = 0x0000});
  // set_window checks against these sizes, so they must be current first.
  read_screen_size();
  set_window(1, 1, columns_, rows_);
}

}  // namespace platform
