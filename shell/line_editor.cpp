/*
 * Turns key presses into changes of one line of text, its cursor and its place in the history.
 * Each key goes through press(), which reports whether the line changed, the key was refused or
 * the line is finished. The editor only reads the history, by reference, so the history must
 * outlive it and stay unchanged while a line is edited. Repeated completion depends on state left
 * by the previous key, which press() clears unless that key is followed by another completion.
 */
#include "shell/line_editor.h"

#include <algorithm>

namespace shell {

void LineHistory::add(std::string_view line) {
  if (line.empty() || (newest() && *newest() == line)) return;
  lines_.emplace_back(line);
  // Dropping the oldest line moves every index down by one, which would make an index held by an
  // editor point at another line.
  if (lines_.size() > kMaxLines) lines_.pop_front();
}

LineEditor::LineEditor(const LineHistory& history, std::size_t max_chars, FileCompleter completer)
    : history_(history),
      max_chars_(max_chars),
      completer_(std::move(completer)),
      recalled_(history.size()) {}

// Cuts the text to max_chars_ and puts the cursor at its end, so both limits hold for recalled
// lines too.
void LineEditor::set_text(std::string text) {
  text_ = std::move(text);
  if (text_.size() > max_chars_) text_.resize(max_chars_);
  cursor_ = text_.size();
}

EditOutcome LineEditor::press(EditKey key, char character) {
  const bool was_completing = completing_;
  // Any other key, even a refused or ignored one, ends the cycle through the matches; kComplete
  // restores the flag before it goes on.
  completing_ = false;
  switch (key) {
    case EditKey::kCharacter:
      return type(character);
    case EditKey::kLeft:
      if (cursor_ == 0) return EditOutcome::kRefused;
      --cursor_;
      return EditOutcome::kChanged;
    case EditKey::kRight:
      if (cursor_ == text_.size()) return EditOutcome::kRefused;
      ++cursor_;
      return EditOutcome::kChanged;
    case EditKey::kHome:
      cursor_ = 0;
      return EditOutcome::kChanged;
    case EditKey::kEnd:
      cursor_ = text_.size();
      return EditOutcome::kChanged;
    case EditKey::kBackspace:
      if (cursor_ == 0) return EditOutcome::kRefused;
      text_.erase(--cursor_, 1);
      return EditOutcome::kChanged;
    case EditKey::kDelete:
      if (cursor_ == text_.size()) return EditOutcome::kRefused;
      text_.erase(cursor_, 1);
      return EditOutcome::kChanged;
    case EditKey::kInsert:
      inserting_ = !inserting_;
      return EditOutcome::kChanged;
    case EditKey::kEscape:
      set_text("");
      recalled_ = history_.size();
      return EditOutcome::kChanged;
    case EditKey::kUp:
      if (recalled_ == 0) return EditOutcome::kRefused;
      return recall(recalled_ - 1);
    case EditKey::kDown:
      if (recalled_ >= history_.size()) return EditOutcome::kRefused;
      return recall(recalled_ + 1);
    case EditKey::kRepeatLast: {
      const std::string* last = history_.newest();
      // Only lengths are compared, not the text: after "AB", a last line "DIR C:" gives "ABR C:".
      if (!last || last->size() <= text_.size()) return EditOutcome::kRefused;
      // The rest of the last line from where this one ends, as F3 does with the template.
      set_text(text_ + last->substr(text_.size()));
      return EditOutcome::kChanged;
    }
    case EditKey::kComplete:
      completing_ = was_completing;
      return complete();
    case EditKey::kEnter:
      return EditOutcome::kDone;
    case EditKey::kIgnored:
      break;
  }
  return EditOutcome::kRefused;
}

EditOutcome LineEditor::type(char c) {
  // Only a character that makes the line longer needs room; overwriting still works in a full
  // line.
  if (inserting_ || cursor_ == text_.size()) {
    if (text_.size() >= max_chars_) return EditOutcome::kRefused;
    text_.insert(cursor_, 1, c);
  } else {
    text_[cursor_] = c;
  }
  ++cursor_;
  return EditOutcome::kChanged;
}

EditOutcome LineEditor::recall(std::size_t index) {
  recalled_ = index;
  // The index one past the newest line gives an empty line. Text typed before the first recall is
  // not kept.
  set_text(index < history_.size() ? history_.at(index) : "");
  return EditOutcome::kChanged;
}

EditOutcome LineEditor::complete() {
  if (!completing_) {
    // The word that ends at the cursor: from the last blank before it.
    word_start_ = cursor_;
    while (word_start_ > 0 && text_[word_start_ - 1] != ' ' && text_[word_start_ - 1] != '\t') {
      --word_start_;
    }
    const std::string word = text_.substr(word_start_, cursor_ - word_start_);
    const std::size_t slash = word.find_last_of("\\/:");
    word_directory_ = slash == std::string::npos ? "" : word.substr(0, slash + 1);
    matches_ = completer_ ? completer_(word) : std::vector<std::string>{};
    match_index_ = 0;
  } else {
    // The lower bound of 1 avoids a division by zero when there are no matches. With 3 matches the
    // index runs 0, 1, 2, 0.
    match_index_ = (match_index_ + 1) % std::max<std::size_t>(matches_.size(), 1);
  }
  if (matches_.empty()) return EditOutcome::kRefused;
  std::string completed = word_directory_ + matches_[match_index_];
  // The cursor stands behind the previous match, so the text between word_start_ and it is
  // replaced. "DEL RE" has its word at 4; after "DEL README.TXT" the next match replaces positions
  // 4 to 13.
  std::string rest = text_.substr(cursor_);
  std::string line = text_.substr(0, word_start_) + completed;
  // A match that is too long leaves the line alone. During a cycle the index has already moved on,
  // so the next press tries the match after it.
  if (line.size() + rest.size() > max_chars_) return EditOutcome::kRefused;
  text_ = line + rest;
  cursor_ = line.size();
  completing_ = true;
  return EditOutcome::kChanged;
}

}  // namespace shell
