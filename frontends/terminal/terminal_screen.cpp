/*
 * Turns the adapter's text screen into a TerminalFrame, then turns the difference between two
 * frames into escape sequences. picture_frame chooses the rows through visible_rows, cuts them to
 * the terminal's width, and moves the cursor into terminal coordinates. draw_frame compares that
 * frame with the previous one and returns a string; nothing here writes to the terminal or
 * remembers what is on it, so the caller must pass as previous the frame last drawn. Rows and
 * columns count from zero until move_to writes them out.
 */
#include "frontends/terminal/terminal_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "machine/codepage.h"
#include "machine/utf8.h"

namespace frontends::terminal {

namespace {
// PC colour numbers (blue is 1, red 4) to ANSI ones (red is 1, blue 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Terminal positions count from 1, so row 0, column 0 becomes "\x1b[1;1H". The buffer holds two
// 20-digit numbers with the four other characters and the terminating zero, 45 bytes.
std::string move_to(std::size_t row, std::size_t column) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "\x1b[%zu;%zuH", row + 1, column + 1);
  return buf;
}

// Columns a character takes on a terminal: two for the wide East Asian ones and emoji,
// none for a combining mark.
std::size_t terminal_columns(char32_t c) {
  // The zero-width joiner and the variation selectors take no column either; this test comes first
  // because anything that reaches the last line counts at least one.
  if ((c >= 0x0300 && c <= 0x036F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return 0;
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                    (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                    (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

// The whole characters of UTF-8 text that fit in `columns`; never half a character.
struct FittingText {
  std::string_view text;
  std::size_t columns = 0;  // the columns it takes
};
// Each character is taken from a copy of the view, and `rest` moves on only once the character is
// known to fit. With 2 columns, a letter followed by a wide character gives the letter alone and 1
// column used. Marks of no width are still taken when the columns are full. Malformed UTF-8 ends
// the text there.
FittingText fitting(std::string_view text, std::size_t columns) {
  std::string_view rest = text;
  std::size_t used = 0;
  while (!rest.empty()) {
    std::string_view after = rest;
    const std::optional<char32_t> c = machine::take_utf8(after);
    if (!c) break;
    if (used + terminal_columns(*c) > columns) break;
    used += terminal_columns(*c);
    rest = after;
  }
  return {text.substr(0, text.size() - rest.size()), used};
}

// Erases the rest of the line after `used` columns, unless they fill the terminal.
std::string erase_rest(std::size_t used, std::size_t terminal_columns) {
  // The attributes are reset before the erase, since many terminals fill erased cells with the
  // current background. A width of 0 is unknown, so the erase is then sent.
  if (terminal_columns > 0 && used >= terminal_columns) return "\x1b[0m";
  return "\x1b[0m\x1b[K";
}

// An empty hint covers nothing, whatever its row says.
bool hint_covers(const TerminalFrame& frame, std::size_t row) {
  return !frame.hint.empty() && frame.hint_row == row;
}
}  // namespace

// The cursor's position counts even while it is hidden, so a hidden cursor that moves makes the
// frames differ.
bool same_frame(const TerminalFrame& a, const TerminalFrame& b) {
  const machine::CursorView& x = a.cursor;
  const machine::CursorView& y = b.cursor;
  return a.rows == b.rows && a.monochrome == b.monochrome && x.visible == y.visible &&
         x.row == y.row && x.column == y.column && a.hint == b.hint && a.hint_row == b.hint_row &&
         a.hint_columns == b.hint_columns && a.columns == b.columns;
}

// A terminal height of 0 is unknown and gets the whole picture. Otherwise the window is centred on
// the cursor and then pushed back inside the body: 25 rows on a 20-row terminal with the cursor on
// row 24 leave room for 19, start at 24 - 9 = 15, and are pulled back to 6, giving rows 6 to 24.
VisibleRows visible_rows(std::size_t picture_rows, std::size_t terminal_rows, int cursor_row) {
  VisibleRows v;
  if (terminal_rows == 0 || picture_rows <= terminal_rows) {
    for (std::size_t r = 0; r < picture_rows; ++r) v.rows.push_back(r);
    return v;
  }
  v.too_small = true;
  const bool status_row = picture_rows == 26 || picture_rows == 44 || picture_rows == 51;
  const std::size_t body = picture_rows - (status_row ? 1 : 0);
  const std::size_t room = terminal_rows - 1;  // the last row is the hint's
  // The status row takes its place out of the room first. 26 rows on a 25-row terminal show 23
  // body rows and row 25; a terminal of two rows shows the status row alone.
  const std::size_t shown = room > (status_row ? 1u : 0u) ? room - (status_row ? 1 : 0) : 0;
  // A negative cursor row counts as the top, as the cast would otherwise make it huge.
  const auto cursor = static_cast<std::size_t>(std::max(cursor_row, 0));
  std::size_t first = cursor > shown / 2 ? cursor - shown / 2 : 0;
  if (first + shown > body) first = body > shown ? body - shown : 0;
  for (std::size_t r = first; r < first + shown && r < body; ++r) v.rows.push_back(r);
  if (status_row && room > 0) v.rows.push_back(picture_rows - 1);
  return v;
}

TerminalFrame picture_frame(const machine::VideoAdapter& video, ScreenText& text, std::size_t rows,
                            std::size_t columns, std::string hint) {
  const std::vector<machine::TextRow> picture = video.displayed_text();
  // The text mapping is brought up to date before the loop below asks it for characters.
  text.update(video);
  const machine::CursorView cursor = video.cursor();
  const VisibleRows visible = visible_rows(picture.size(), rows, cursor.row);
  TerminalFrame frame;
  frame.cursor = cursor;
  // Hidden until a shown row turns out to hold the cursor, so one that falls outside the visible
  // rows is not drawn.
  frame.cursor.visible = false;
  std::size_t picture_columns = 0;
  for (std::size_t i = 0; i < visible.rows.size(); ++i) {
    const machine::TextRow& cells = picture[visible.rows[i]];
    // Measured before the cut, so that the width test below sees what the rows really need.
    picture_columns = std::max(picture_columns, cells.size());
    const std::size_t shown_columns = columns > 0 ? std::min(cells.size(), columns) : cells.size();
    TerminalRow row(shown_columns);
    for (std::size_t c = 0; c < shown_columns; ++c) {
      row[c] = {text.shown(cells[c]), cells[c].attribute};
    }
    frame.rows.push_back(std::move(row));
    if (static_cast<int>(visible.rows[i]) == cursor.row) {
      // From the picture's row to the terminal's: with rows 6 to 24 shown, a cursor on row 24 goes
      // to terminal row 18.
      frame.cursor.row = static_cast<int>(i);
      frame.cursor.visible =
          cursor.visible && (columns == 0 || cursor.column < static_cast<int>(columns));
    }
  }
  frame.monochrome = video.is_monochrome();
  frame.hint = std::move(hint);
  const bool too_narrow = columns > 0 && picture_columns > columns;
  // A hint from the caller takes precedence over the message about the size.
  if (frame.hint.empty() && (visible.too_small || too_narrow)) {
    frame.hint = "The terminal is too small: the picture needs " + std::to_string(picture_columns) +
                 "x" + std::to_string(picture.size()) + ", this one is " + std::to_string(columns) +
                 "x" + std::to_string(rows);
  }
  // With an unknown height the hint goes just below the picture, and with an unknown width it
  // keeps the frame's default cut.
  frame.hint_row = rows > 0 ? rows - 1 : frame.rows.size();
  if (columns > 0) frame.hint_columns = columns;
  frame.columns = columns;
  return frame;
}

// Every sequence begins with a reset, so it does not depend on the attribute before it. In colour,
// 1Eh has foreground 14, giving 90 + 3, and background 1, giving 40 + 4: "\x1b[0;93;44m". In
// monochrome, 09h is underlined and bold, while 08h returns as invisible before its intensity bit
// is looked at.
std::string attribute_sgr(uint8_t attribute, bool monochrome) {
  char buf[32];
  if (monochrome) {
    const int foreground = attribute & 0x07;
    const int background = (attribute >> 4) & 0x07;
    std::string sgr = "\x1b[0";
    if (foreground == 0 && background == 0) return "\x1b[0;30;40m";  // invisible
    if (background == 7 && foreground == 0) sgr += ";7";             // reverse video
    if (foreground == 1 && background == 0) sgr += ";4";             // underline
    if (attribute & 0x08) sgr += ";1";
    return sgr + "m";
  }
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;  // bit 7 blinks on a PC: not drawn
  std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm",
                (foreground & 0x08 ? 90 : 30) + kAnsiColour[foreground & 0x07],
                40 + kAnsiColour[background]);
  return buf;
}

std::string draw_frame(const TerminalFrame& frame, const TerminalFrame* previous) {
  std::string out;
  const bool same_shape = previous && previous->rows.size() == frame.rows.size() &&
                          previous->monochrome == frame.monochrome;
  // Without a comparable previous frame the terminal is cleared, and all that follows is drawn as
  // new.
  if (!same_shape) out += "\x1b[0m\x1b[2J";
  for (std::size_t r = 0; r < frame.rows.size(); ++r) {
    const TerminalRow& row = frame.rows[r];
    if (hint_covers(frame, r)) continue;  // the hint goes over it
    // A row the previous hint covered is drawn again even if its cells are the same, because the
    // terminal still shows the hint there.
    if (same_shape && previous->rows[r] == row && !hint_covers(*previous, r)) continue;
    out += move_to(r, 0);
    // No attribute equals -1, so the first cell sends its colours; after that they are sent only
    // on a change.
    int current = -1;
    for (const TerminalCell& cell : row) {
      if (cell.attribute != current) {
        current = cell.attribute;
        out += attribute_sgr(cell.attribute, frame.monochrome);
      }
      machine::append_utf8(out, cell.character);
    }
    out += erase_rest(row.size(), frame.columns);  // the rest of a wider line stays blank
  }
  const bool same_hint = same_shape && previous->hint == frame.hint &&
                         previous->hint_row == frame.hint_row &&
                         previous->hint_columns == frame.hint_columns;
  if (!same_hint) {
    // A hint below the screen is cleared when it goes; over a screen row, that row was
    // drawn again above.
    if (same_shape && !previous->hint.empty() && previous->hint_row >= frame.rows.size() &&
        !hint_covers(frame, previous->hint_row)) {
      out += move_to(previous->hint_row, 0) + "\x1b[0m\x1b[K";
    }
    if (!frame.hint.empty()) {
      // Cut by columns and not by bytes; the erase after it removes the tail of a longer hint that
      // stood on the same row.
      const FittingText shown = fitting(frame.hint, frame.hint_columns);
      out += move_to(frame.hint_row, 0) + "\x1b[0;7m" + std::string(shown.text) +
             erase_rest(shown.columns, frame.columns);
    }
  }
  // Placed last, since drawing rows and the hint moves the terminal's own cursor.
  if (frame.cursor.visible) {
    out += move_to(static_cast<std::size_t>(frame.cursor.row),
                   static_cast<std::size_t>(frame.cursor.column));
    out += "\x1b[?25h";
  } else {
    out += "\x1b[?25l";
  }
  return out;
}

}  // namespace frontends::terminal
