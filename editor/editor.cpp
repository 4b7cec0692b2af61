/*
 * Moves a cursor through a text buffer and applies edits at it, keeping the line number, the
 * marked block and the visible part in step. Positions are byte offsets, and line_ is mostly
 * adjusted by counting the line feeds crossed. Changes and sideways moves end with keep_goal() and
 * keep_in_view(); vertical moves skip keep_goal(), so the cursor finds its column again after a
 * short line. Both buffers belong to the caller, who must call reset() after replacing the text.
 */
#include "editor/editor.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {
bool is_blank(uint8_t c) {
  return c == ' ' || c == kTab;
}
}  // namespace

Editor::Editor(TextBuffer& text, TextBuffer& clipboard) : text_(&text), clipboard_(&clipboard) {}

void Editor::reset() {
  position_ = line_ = goal_column_ = 0;
  top_ = top_line_ = left_ = 0;
  marking_ = false;
  changed_ = false;
  const uint32_t first_end = text_->line_end(0);
  // New breaks follow the first one in the text: "a\nb" gives line feeds alone, while a text
  // without a break gets CR LF.
  crlf_ = first_end >= text_->size() || text_->break_length(first_end) == 2;
}

void Editor::set_view(uint32_t rows, uint32_t columns) {
  // With zero rows keep_in_view() would scroll past the cursor's line to the end of the text.
  rows_ = std::max<uint32_t>(rows, 1);
  columns_ = std::max<uint32_t>(columns, 1);
  keep_in_view();
}

uint32_t Editor::column() {
  return text_->column_of(text_->line_start(position_), position_);
}

Block Editor::block() const {
  if (!marking_) return {};
  // The anchor may lie on either side of the cursor; the end is exclusive.
  return {std::min(anchor_, position_), std::max(anchor_, position_)};
}

void Editor::jump_to(uint32_t pos) {
  position_ = std::min(pos, text_->size());
  line_ = text_->count_line_feeds(0, position_);
}

void Editor::move_lines_up(uint32_t count) {
  uint32_t start = text_->line_start(position_);
  for (uint32_t i = 0; i < count && line_ > 0; ++i) {
    start = text_->line_start(start - 1);
    --line_;
  }
  position_ = text_->position_at_column(start, goal_column_);
}

void Editor::move_lines_down(uint32_t count) {
  uint32_t start = text_->line_start(position_);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t next = 0;
    if (!text_->next_line_start(start, next)) break;
    start = next;
    ++line_;
  }
  position_ = text_->position_at_column(start, goal_column_);
}

void Editor::keep_in_view() {
  if (line_ < top_line_) {
    top_ = text_->line_start(position_);
    top_line_ = line_;
  }
  while (line_ >= top_line_ + rows_) {
    uint32_t next = 0;
    if (!text_->next_line_start(top_, next)) break;
    top_ = next;
    ++top_line_;
  }
  const uint32_t shown = column();
  // Sideways the view jumps a quarter of its width past the cursor rather than one column at a
  // time. With 80 columns and left_ 0, reaching column 80 sets left_ to 80 + 20 - 80 + 1 = 21,
  // which leaves 20 columns free to the right of the cursor.
  const uint32_t step = std::max<uint32_t>(columns_ / 4, 1);
  if (shown < left_) left_ = shown > step ? shown - step : 0;
  if (shown >= left_ + columns_) left_ = shown + step - columns_ + 1;
}

void Editor::move(Motion motion, bool extend) {
  if (extend && !marking_) {
    marking_ = true;
    anchor_ = position_;
  } else if (!extend) {
    marking_ = false;
  }
  const uint32_t start = text_->line_start(position_);
  const uint32_t end = text_->line_end(position_);
  const uint32_t page = rows_ > 1 ? rows_ - 1 : 1;
  // The subtraction relies on the cursor's line not being above the view, as keep_in_view() leaves
  // it.
  const uint32_t row = line_ - top_line_;  // the cursor's row, kept by the page keys
  switch (motion) {
    case Motion::kLeft:
      if (position_ == start && position_ > 0) {
        // Going through the previous line's end steps over a CR LF pair as one.
        position_ = text_->line_end(text_->line_start(position_ - 1));
        --line_;
      } else if (position_ > start) {
        --position_;
      }
      break;
    case Motion::kRight:
      if (position_ < end) {
        ++position_;
      } else if (position_ < text_->size()) {
        position_ += text_->break_length(position_);
        ++line_;
      }
      break;
    case Motion::kWordLeft:
      // The mark is already set by now, so the nested call does not move the anchor.
      if (position_ == start) return move(Motion::kLeft, extend);
      while (position_ > start && is_blank(text_->at(position_ - 1))) --position_;
      while (position_ > start && !is_blank(text_->at(position_ - 1))) --position_;
      break;
    case Motion::kWordRight:
      if (position_ == end) return move(Motion::kRight, extend);
      while (position_ < end && !is_blank(text_->at(position_))) ++position_;
      while (position_ < end && is_blank(text_->at(position_))) ++position_;
      break;
    case Motion::kLineStart:
      position_ = start;
      break;
    case Motion::kLineEnd:
      position_ = end;
      break;
    case Motion::kUp:
      move_lines_up(1);
      keep_in_view();
      return;
    case Motion::kDown:
      move_lines_down(1);
      keep_in_view();
      return;
    case Motion::kPageUp:
    case Motion::kPageDown: {
      if (motion == Motion::kPageUp) {
        move_lines_up(page);
      } else {
        move_lines_down(page);
      }
      // The view moves with the cursor, which keeps its row where the text allows.
      uint32_t top_line = line_ > row ? line_ - row : 0;
      top_ = text_->line_start(position_);
      for (uint32_t l = line_; l > top_line; --l) top_ = text_->line_start(top_ - 1);
      top_line_ = top_line;
      keep_in_view();
      return;
    }
    case Motion::kTextStart:
      jump_to(0);
      break;
    case Motion::kTextEnd:
      position_ = text_->size();
      // The cursor's line has no line feed before the cursor, so counting from its start adds just
      // the lines below.
      line_ += text_->count_line_feeds(start, text_->size());
      break;
  }
  keep_goal();
  keep_in_view();
}

void Editor::remove(uint32_t pos, uint32_t count) {
  // Callers pass a range that starts or ends at the cursor; one with the cursor strictly inside
  // would leave position_ wrong. The line feeds must be counted before the bytes are erased.
  if (position_ >= pos + count) {
    line_ -= text_->count_line_feeds(pos, pos + count);
    position_ -= count;
  }
  text_->erase(pos, count);
  // Bytes removed above the view shift the offset in top_, so the view restarts at the cursor's
  // line.
  if (pos < top_) {
    top_ = text_->line_start(position_);
    top_line_ = line_;
  }
  changed_ = true;
  keep_goal();
  keep_in_view();
}

void Editor::remove_block() {
  const Block b = block();
  marking_ = false;
  if (b.end > b.start) remove(b.start, b.end - b.start);
}

Change Editor::insert(std::span<const uint8_t> bytes) {
  if (!text_->insert(position_, bytes)) return Change::kFull;
  line_ += static_cast<uint32_t>(std::count(bytes.begin(), bytes.end(), kLineFeed));
  position_ += static_cast<uint32_t>(bytes.size());
  changed_ = true;
  keep_goal();
  keep_in_view();
  return Change::kDone;
}

Change Editor::type(uint8_t c) {
  remove_block();
  // At the end of a line overwriting inserts instead, so typing never eats the line break.
  if (overwrite_ && position_ < text_->line_end(position_)) {
    text_->erase(position_, 1);  // the insertion below then always fits
  }
  const std::array<uint8_t, 1> bytes = {c};
  return insert(bytes);
}

Change Editor::split_line() {
  remove_block();
  constexpr std::array<uint8_t, 2> kCrLf = {kCarriageReturn, kLineFeed};
  return insert(crlf_ ? std::span<const uint8_t>(kCrLf) : std::span<const uint8_t>(kCrLf).last(1));
}

Change Editor::backspace() {
  if (block().end > block().start) {
    remove_block();
    return Change::kDone;
  }
  marking_ = false;
  if (position_ == 0) return Change::kNothing;
  if (position_ == text_->line_start(position_)) {
    // In "a\r\nb" with the cursor at 3, the byte at 1 is a carriage return and both break bytes
    // go; in "a\nb" only one does.
    const uint32_t length = position_ >= 2 && text_->at(position_ - 2) == kCarriageReturn ? 2 : 1;
    remove(position_ - length, length);
  } else {
    remove(position_ - 1, 1);
  }
  return Change::kDone;
}

Change Editor::erase() {
  if (block().end > block().start) {
    remove_block();
    return Change::kDone;
  }
  marking_ = false;
  if (position_ >= text_->size()) return Change::kNothing;
  const uint32_t end = text_->line_end(position_);
  remove(position_, position_ == end ? text_->break_length(position_) : 1);
  return Change::kDone;
}

Change Editor::copy() {
  const Block b = block();
  if (b.end == b.start) return Change::kNothing;
  clipboard_->assign_from(*text_, b.start, b.end - b.start);
  return Change::kDone;
}

Change Editor::cut() {
  const Change copied = copy();
  if (copied == Change::kDone) remove_block();
  return copied;
}

Change Editor::paste() {
  const uint32_t count = clipboard_->size();
  if (count == 0) return Change::kNothing;
  const Block b = block();
  // Checked before the block is removed, so a paste that does not fit loses nothing. With capacity
  // 100, size 90, a block of 20 and 25 bytes to paste, 90 - 20 + 25 = 95 fits.
  if (text_->size() - (b.end - b.start) + count > text_->capacity()) return Change::kFull;
  remove_block();
  if (!text_->insert_from(position_, *clipboard_, 0, count)) return Change::kFull;
  line_ += clipboard_->count_line_feeds(0, count);
  position_ += count;
  changed_ = true;
  keep_goal();
  keep_in_view();
  return Change::kDone;
}

bool Editor::find(std::span<const uint8_t> needle) {
  uint32_t found = 0;
  if (!text_->find(position_, needle, found)) return false;
  // The cursor goes behind the match, so the next search starts after it: "cat" found at 10 puts
  // the cursor at 13 and marks 10 to 13.
  jump_to(found + static_cast<uint32_t>(needle.size()));
  marking_ = true;
  anchor_ = found;
  keep_goal();
  keep_in_view();
  return true;
}

}  // namespace editor
