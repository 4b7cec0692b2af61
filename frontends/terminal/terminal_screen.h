// Drawing the virtual screen on a host terminal: each cell's character (what its glyph
// shows, screen_text.h) as UTF-8, attributes as ANSI colours, and the hardware cursor; and
// a line of the front-end's own (a hint while Ctrl+] waits for its command) in reverse
// video.
#pragma once

#include <string>
#include <vector>

#include "frontends/screen_text.h"
#include "machine/video/video_adapter.h"

namespace frontends::terminal {

struct TerminalCell {
  char32_t character = U' ';
  uint8_t attribute = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};
using TerminalRow = std::vector<TerminalCell>;

struct TerminalFrame {
  std::vector<TerminalRow> rows;
  machine::CursorView cursor;
  bool monochrome = false;        // MDA-style attributes: intensity, underline, reverse
  std::string hint;               // the front-end's line; none when empty
  std::size_t hint_row = 0;       // the terminal row it goes on, over a screen row if need be
  std::size_t hint_columns = 80;  // it is cut to this width
  // The terminal's width, 0 when it does not say. A row that fills it is not followed by
  // an erase: with wrapping off the cursor stays on the last column, which it would wipe.
  std::size_t columns = 0;
};

bool same_frame(const TerminalFrame& a, const TerminalFrame& b);

// The rows of the picture a terminal shows, top to bottom. A terminal with fewer rows
// than the picture keeps its last row for the hint and shows the rows around the cursor,
// with the status row (the 26th line of a 26-, 44- or 51-row picture) kept at the bottom.
struct VisibleRows {
  std::vector<std::size_t> rows;  // picture rows, in terminal order
  bool too_small = false;
};
VisibleRows visible_rows(std::size_t picture_rows, std::size_t terminal_rows, int cursor_row);

// What a terminal of `rows` by `columns` (0: it does not say) shows of the adapter's
// picture: the visible rows cut to its width, each cell through `text`, the cursor where it
// falls, and `hint`; with no hint, a picture that does not fit says so on the hint row.
// The picture fits a terminal of its own size (80x25, 80x26 with the 26th line, 80x44 or
// 80x51): the hint then goes over its last row while it shows.
TerminalFrame picture_frame(const machine::VideoAdapter& video, ScreenText& text, std::size_t rows,
                            std::size_t columns, std::string hint);

// The SGR sequence for a cell attribute ("\x1b[0;37;40m" for 07h on a colour adapter).
std::string attribute_sgr(uint8_t attribute, bool monochrome);

// The terminal output that turns `previous` (what is on the terminal; nothing at the
// start) into `frame`: only the rows that changed, the hint when it changed, then the
// cursor.
std::string draw_frame(const TerminalFrame& frame, const TerminalFrame* previous);

}  // namespace frontends::terminal
