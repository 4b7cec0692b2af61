// What the editor does with the text, apart from the screen and the keys: the cursor and
// the line it is on, the marked block, the part of the text the screen shows, and every
// change a key asks for. Positions are byte offsets in the text; a cursor never stands
// between the CR and the LF of a line end.
#pragma once

#include <cstdint>
#include <span>

#include "editor/text_buffer.h"

namespace editor {

enum class Motion {
  kLeft,
  kRight,
  kUp,
  kDown,
  kWordLeft,
  kWordRight,
  kLineStart,
  kLineEnd,
  kPageUp,
  kPageDown,
  kTextStart,
  kTextEnd,
};

// What a change came to. kFull: the text would pass 64 KB, and nothing changed.
enum class Change { kDone, kNothing, kFull };

struct Block {
  uint32_t start = 0;
  uint32_t end = 0;  // one past its last byte
};

class Editor {
 public:
  // `clipboard` holds what Copy and Cut took; both buffers outlive the editor.
  Editor(TextBuffer& text, TextBuffer& clipboard);

  // A new text was put into the buffer: the cursor to its start, nothing marked or
  // changed. New lines take the line end the text's first line has (CR LF when none).
  void reset();
  // The text area of the screen, in rows and columns.
  void set_view(uint32_t rows, uint32_t columns);

  TextBuffer& text() { return *text_; }
  uint32_t position() const { return position_; }
  uint32_t line() const { return line_; }  // from 0
  uint32_t column();                       // display column, from 0
  uint32_t top() const { return top_; }    // where the first shown line starts
  uint32_t top_line() const { return top_line_; }
  uint32_t left() const { return left_; }  // the first display column shown
  bool changed() const { return changed_; }
  void set_changed(bool changed) { changed_ = changed; }
  bool overwrite() const { return overwrite_; }
  void toggle_overwrite() { overwrite_ = !overwrite_; }

  bool marking() const { return marking_; }
  Block block() const;  // empty when nothing is marked
  void unmark() { marking_ = false; }

  // With `extend` the block grows from where the cursor was (Shift held); without, any
  // block goes.
  void move(Motion motion, bool extend);

  // A typed character: it replaces a marked block; over the character under the cursor
  // when overwriting (not over a line end).
  Change type(uint8_t c);
  Change split_line();  // Enter
  Change backspace();   // joins the line to the one above at a line start
  Change erase();       // Del: joins the next line at a line end
  Change copy();        // the block to the clipboard
  Change cut();
  Change paste();  // replaces a marked block

  // From the cursor on (then from the start), `needle` in either case; a match is marked
  // with the cursor at its end, so that the next search goes on after it.
  bool find(std::span<const uint8_t> needle);

 private:
  // The cursor to `pos` with its line counted from the start.
  void jump_to(uint32_t pos);
  void remove_block();
  // Removes `count` bytes at `pos` (the cursor at or after them) and keeps the view.
  void remove(uint32_t pos, uint32_t count);
  Change insert(std::span<const uint8_t> bytes);
  void move_lines_down(uint32_t count);
  void move_lines_up(uint32_t count);
  void keep_in_view();
  void keep_goal() { goal_column_ = column(); }

  TextBuffer* text_;
  TextBuffer* clipboard_;
  uint32_t position_ = 0;
  uint32_t line_ = 0;
  uint32_t goal_column_ = 0;  // the column Up and Down aim for
  bool marking_ = false;
  uint32_t anchor_ = 0;  // the block's other end
  uint32_t top_ = 0;
  uint32_t top_line_ = 0;
  uint32_t left_ = 0;
  uint32_t rows_ = 24;
  uint32_t columns_ = 80;
  bool changed_ = false;
  bool overwrite_ = false;
  bool crlf_ = true;  // the line end Enter makes
};

}  // namespace editor
