// The editor's screen: the text rows from the editor's view, the status row, and the
// prompts and questions that take the status row over.
#include <algorithm>
#include <array>

#include "editor/keys.h"
#include "editor/session.h"

namespace editor {

namespace {
using Cells = std::array<uint16_t, kMaxColumns>;

// The bottom row is left to the status text and the prompts: a 25-row screen has text on rows 1 to
// 24.
int text_rows(const Session& s) {
  return s.screen.rows() - 1;
}

// One line of the text as the view shows it: from the display column `left` on, tabs
// opened into blanks, the block in its own colour (its line end as one marked cell).
void line_cells(Session& s, uint32_t start, Cells& cells, int width) {
  TextBuffer& text = s.editor.text();
  const uint32_t left = s.editor.left();
  const Block block = s.editor.block();
  const uint16_t blank = cell(' ', s.scheme.text);
  std::fill(cells.begin(), cells.begin() + width, blank);
  const uint32_t end = text.line_end(start);
  const uint32_t right = left + static_cast<uint32_t>(width);
  uint32_t column = 0;
  auto in_block = [&](uint32_t pos) { return pos >= block.start && pos < block.end; };
  for (uint32_t pos = start; pos < end && column < right; ++pos) {
    const uint8_t c = text.at(pos);
    const uint8_t attribute = in_block(pos) ? s.scheme.block : s.scheme.text;
    // A tab reaches the next multiple of kTabWidth: were that 8, a tab at column 3 would end at 8,
    // and one at column 8 at 16.
    const uint32_t next = c == kTab ? (column / kTabWidth + 1) * kTabWidth : column + 1;
    for (uint32_t x = column; x < next; ++x) {
      // Columns are counted from the line's start even when the view is scrolled sideways, so tab
      // stops stay put and a tab cut by either edge is drawn in part.
      if (x >= left && x < right) cells[x - left] = cell(c == kTab ? ' ' : c, attribute);
    }
    column = next;
  }
  // The line end is marked only when the block runs past it. The text's last line has no line end,
  // which the test against the size rules out.
  if (in_block(end) && end < text.size() && column >= left && column < right) {
    cells[column - left] = cell(' ', s.scheme.block);
  }
}

void put_text(Session& s, int y, std::string_view text, uint8_t attribute) {
  Cells cells{};
  const int width = s.screen.columns();
  const int n = std::min(static_cast<int>(text.size()), width);
  for (int i = 0; i < n; ++i) cells[i] = cell(static_cast<uint8_t>(text[i]), attribute);
  s.screen.put_row(y, std::span<const uint16_t>(cells.data(), n), cell(' ', attribute));
}

ShortText status_text(Session& s) {
  ShortText t(" ");
  t.append(s.name.empty() ? std::string_view("Untitled") : s.name.view());
  // Two blanks stand in for the mark, so the numbers after it do not shift when the text becomes
  // changed.
  t.append(s.editor.changed() ? " *" : "  ");
  // The editor counts lines and columns from 0, the user from 1.
  t.append("  Ln ").append_number(s.editor.line() + 1);
  t.append("  Col ").append_number(s.editor.column() + 1);
  t.append(s.editor.overwrite() ? "  Ovr  " : "  Ins  ");
  t.append(s.message.empty() ? std::string_view("F1 help") : s.message.view());
  return t;
}
}  // namespace

void paint(Session& s) {
  const int width = s.screen.columns();
  const int rows = text_rows(s);
  TextBuffer& text = s.editor.text();
  Cells cells{};
  uint32_t start = s.editor.top();
  bool more = true;
  for (int y = 1; y <= rows; ++y) {
    if (more) {
      line_cells(s, start, cells, width);
      s.screen.put_row(y, std::span<const uint16_t>(cells.data(), width), 0);
      // `start` goes in as the current line and comes back as the next one; once there is none,
      // the remaining rows are painted blank.
      more = text.next_line_start(start, start);
    } else {
      s.screen.put_row(y, {}, cell(' ', s.scheme.text));
    }
  }
  put_text(s, s.screen.rows(), status_text(s).view(), s.scheme.status);
  s.screen.set_block_cursor(s.editor.overwrite());
  // Screen positions count from 1: column 12 with `left` at 10 lands on 3. The view must already
  // be scrolled to hold the cursor, as nothing here scrolls it.
  s.screen.place_cursor(static_cast<int>(s.editor.column() - s.editor.left()) + 1,
                        static_cast<int>(s.editor.line() - s.editor.top_line()) + 1);
}

void show_page(Session& s, const std::string_view* lines, int count) {
  // Rows past `count` are written too, so that no text from before shows through.
  for (int y = 1; y <= text_rows(s); ++y) {
    put_text(s, y, y <= count ? lines[y - 1] : std::string_view(), s.scheme.text);
  }
  put_text(s, s.screen.rows(), " Press a key to go back to the text", s.scheme.status);
  s.screen.place_cursor(1, s.screen.rows());
  // The key only ends the wait and is dropped; the page stays up until the caller paints again.
  read_key(s.cpu);
}

// Edits `answer` in place, so after Escape (false) it may hold a half-typed text. Enter gives true
// even when it is empty.
bool ask_line(Session& s, std::string_view prompt, ShortText& answer, std::size_t longest) {
  bool suggested = !answer.empty();  // the first character typed replaces it
  for (;;) {
    ShortText row(" ");
    row.append(prompt).append(answer.view());
    put_text(s, s.screen.rows(), row.view(), s.scheme.status);
    s.screen.place_cursor(std::min(static_cast<int>(row.size()) + 1, s.screen.columns()),
                          s.screen.rows());
    const Key k = read_key(s.cpu);
    if (k.character == kEnter) return true;
    if (k.character == kEscape) return false;
    if (k.character == kBackspace) {
      answer.remove_last();
    } else if (k.character >= ' ') {
      // With "A.TXT" suggested, typing B leaves "B"; Backspace first, then B, leaves "A.TXB".
      if (suggested) answer.clear();
      if (answer.size() < longest) answer.append(static_cast<char>(k.character));
    }
    // Any key that gets here ends the suggestion, even one that changed nothing.
    suggested = false;
  }
}

Answer ask_yes_no(Session& s, std::string_view question) {
  ShortText row(" ");
  row.append(question).append(" (Y/N) ");
  put_text(s, s.screen.rows(), row.view(), s.scheme.status);
  s.screen.place_cursor(std::min(static_cast<int>(row.size()) + 1, s.screen.columns()),
                        s.screen.rows());
  for (;;) {
    const Key k = read_key(s.cpu);
    const uint8_t c = k.character;
    if (c == kEscape) return Answer::kCancel;
    // A letter of another alphabet on the Y or N key counts as that key.
    const bool other_alphabet = c >= 0x80;
    // The scan code counts only for characters from 0x80 up: where a layout has Z on the Y key, a
    // plain z is no yes.
    if (c == 'y' || c == 'Y' || (other_alphabet && k.scan == scan::kKeyY)) return Answer::kYes;
    if (c == 'n' || c == 'N' || (other_alphabet && k.scan == scan::kKeyN)) return Answer::kNo;
  }
}

}  // namespace editor
