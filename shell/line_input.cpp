#include "shell/line_input.h"

#include <algorithm>
#include <utility>

#include "common/scan_codes.h"

namespace shell {

namespace {

constexpr std::size_t kMaxLineChars = 127;  // what DOS's line input holds
constexpr char kCtrlC = 0x03;

struct KeyPress {
  EditKey key = EditKey::kIgnored;
  char character = 0;
  bool interrupt = false;
};

KeyPress read_key_press(DosCalls& dos) {
  const uint8_t code = dos.read_key();
  if (code == 0x00) {
    switch (dos.read_key()) {  // the scan code of an extended key
      case common::scan::kLeft:
        return {EditKey::kLeft};
      case common::scan::kRight:
        return {EditKey::kRight};
      case common::scan::kHome:
        return {EditKey::kHome};
      case common::scan::kEnd:
        return {EditKey::kEnd};
      case common::scan::kUp:
        return {EditKey::kUp};
      case common::scan::kDown:
        return {EditKey::kDown};
      case common::scan::kInsert:
        return {EditKey::kInsert};
      case common::scan::kDelete:
        return {EditKey::kDelete};
      case common::scan::kF3:
        return {EditKey::kRepeatLast};
      case 0x00:  // Ctrl-Break's empty word
        dos.take_break_flag();
        return {EditKey::kIgnored, 0, true};
      default:
        return {};
    }
  }
  switch (code) {
    case 0x0D:
      return {EditKey::kEnter};
    case 0x08:
      return {EditKey::kBackspace};
    case 0x1B:
      return {EditKey::kEscape};
    case 0x09:
      return {EditKey::kComplete};
    case kCtrlC:
      return {EditKey::kIgnored, 0, true};
    default:
      break;
  }
  if (code < 0x20 || code == 0x7F) return {};
  return {EditKey::kCharacter, static_cast<char>(code)};
}

// Where the line starts on the screen; the drawing keeps it right when the text scrolls
// the screen up.
class LineView {
 public:
  explicit LineView(DosCalls& dos) : dos_(dos) {
    auto [row, column] = dos.cursor_position();
    row_ = row;
    column_ = column;
    columns_ = std::max<uint8_t>(dos.video_columns(), 1);
  }

  void draw(const std::string& text, std::size_t cursor) {
    place(0);
    std::string shown = text;
    if (shown.size() < drawn_) shown.append(drawn_ - shown.size(), ' ');
    dos_.write(shown);
    // Writing past the last row scrolled the screen: the line now starts higher up.
    const auto [row, column] = dos_.cursor_position();
    const std::size_t end = column_ + shown.size();
    const int expected_row = row_ + static_cast<int>(end / columns_);
    if (row < expected_row) row_ = std::max(0, row_ - (expected_row - row));
    drawn_ = text.size();
    place(cursor);
  }

  // Puts the cursor after the line, where output goes next.
  void finish(const std::string& text) { place(text.size()); }

 private:
  void place(std::size_t index) {
    const std::size_t at = column_ + index;
    dos_.set_cursor_position(row_ + static_cast<int>(at / columns_),
                             static_cast<int>(at % columns_));
  }

  DosCalls& dos_;
  int row_ = 0;
  int column_ = 0;
  std::size_t columns_ = 80;
  std::size_t drawn_ = 0;
};

}  // namespace

std::optional<std::string> read_edited_line(DosCalls& dos, const LineHistory& history,
                                            const FileCompleter& completer) {
  LineEditor editor(history, kMaxLineChars, completer);
  LineView view(dos);
  bool inserting = editor.inserting();
  const uint16_t normal_cursor = dos.cursor_shape();
  for (;;) {
    const KeyPress press = read_key_press(dos);
    if (press.interrupt || press.key == EditKey::kEnter) dos.set_cursor_shape(normal_cursor);
    if (press.interrupt) {
      view.finish(editor.text());
      dos.write("^C\r\n");
      return std::nullopt;
    }
    const EditOutcome outcome = editor.press(press.key, press.character);
    if (outcome == EditOutcome::kDone) {
      view.finish(editor.text());
      dos.write("\r");
      return editor.text();
    }
    if (outcome == EditOutcome::kRefused) {
      if (press.key == EditKey::kCharacter) dos.write("\a");  // the line is full
      continue;
    }
    if (editor.inserting() != inserting) {
      inserting = editor.inserting();
      // A block cursor while typing over: from the top row of the cell to the usual end.
      dos.set_cursor_shape(inserting ? normal_cursor
                                     : static_cast<uint16_t>(normal_cursor & 0x00FF));
    }
    view.draw(editor.text(), editor.cursor());
  }
}

}  // namespace shell
