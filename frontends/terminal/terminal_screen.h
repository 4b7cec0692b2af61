// Drawing the virtual screen on a host terminal: text cells through the driver's code
// page as UTF-8, attributes as ANSI colours, and the hardware cursor; and a line of the
// front-end's own (a hint while Ctrl+] waits for its command) in reverse video.
#pragma once

#include <string>
#include <vector>

#include "machine/video/video_adapter.h"

namespace frontends::terminal {

struct TerminalFrame {
  std::vector<machine::TextRow> rows;
  machine::CursorView cursor;
  bool monochrome = false;        // MDA-style attributes: intensity, underline, reverse
  std::string hint;               // the front-end's line; none when empty
  std::size_t hint_row = 0;       // the terminal row it goes on, over a screen row if need be
  std::size_t hint_columns = 80;  // it is cut to this width
};

bool same_frame(const TerminalFrame& a, const TerminalFrame& b);

// The SGR sequence for a cell attribute ("\x1b[0;37;40m" for 07h on a colour adapter).
std::string attribute_sgr(uint8_t attribute, bool monochrome);

// The terminal output that turns `previous` (what is on the terminal; nothing at the
// start) into `frame`: only the rows that changed, the hint when it changed, then the
// cursor.
std::string draw_frame(const TerminalFrame& frame, const TerminalFrame* previous);

}  // namespace frontends::terminal
