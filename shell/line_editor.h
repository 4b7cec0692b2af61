// The prompt's line editor: the line being typed, its cursor and insert mode, the history
// of recent lines (Up, Down, F3) and file-name completion (Tab). Keys in, text out: the
// screen is drawn by whoever drives it (line_input.h).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The lines typed at the prompt, oldest first; a line equal to the newest is not added
// twice.
class LineHistory {
 public:
  static constexpr std::size_t kMaxLines = 32;
  void add(std::string_view line);
  std::size_t size() const { return lines_.size(); }
  const std::string& at(std::size_t i) const { return lines_[i]; }
  const std::string* newest() const { return lines_.empty() ? nullptr : &lines_.back(); }

 private:
  std::deque<std::string> lines_;
};

enum class EditKey {
  kCharacter,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kBackspace,
  kDelete,
  kInsert,
  kEscape,
  kUp,
  kDown,
  kRepeatLast,  // F3
  kComplete,    // Tab
  kEnter,
  kIgnored,
};

// What a key did that the screen must show beyond the line itself.
enum class EditOutcome { kChanged, kRefused, kDone };

// The files whose names start with the given text ("sub\re" -> "README.TXT", ...), as a
// directory search finds them, names only.
using FileCompleter = std::function<std::vector<std::string>(std::string_view prefix)>;

class LineEditor {
 public:
  LineEditor(const LineHistory& history, std::size_t max_chars, FileCompleter completer);

  EditOutcome press(EditKey key, char character = 0);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool inserting() const { return inserting_; }

 private:
  EditOutcome type(char c);
  EditOutcome recall(std::size_t index);
  EditOutcome complete();
  void set_text(std::string text);

  const LineHistory& history_;
  std::size_t max_chars_;
  FileCompleter completer_;
  std::string text_;
  std::size_t cursor_ = 0;
  bool inserting_ = true;
  std::size_t recalled_;  // history index shown; history_.size() is the line being typed
  // Tab pressed again cycles through the matches of the same word.
  std::vector<std::string> matches_;
  std::size_t match_index_ = 0;
  std::size_t word_start_ = 0;
  std::string word_directory_;
  bool completing_ = false;
};

}  // namespace shell
