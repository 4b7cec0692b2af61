// The editor's screen: rows of cells (character and attribute) written through the video
// BIOS, a cell only where it differs from what the screen already shows. The picture of
// what it shows lives in a block of DOS memory, a word a cell.
#pragma once

#include <cstdint>
#include <span>

#include "platform/text_console.h"

namespace editor {

inline constexpr int kMaxColumns = 132;
inline constexpr int kMaxRows = 60;

inline constexpr uint16_t cell(uint8_t character, uint8_t attribute) {
  return static_cast<uint16_t>(attribute << 8 | character);
}

class Screen {
 public:
  // The screen as the console found it, at most kMaxColumns by kMaxRows.
  explicit Screen(platform::TextConsole& console);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Paragraphs of DOS memory the picture takes.
  uint16_t picture_paragraphs() const;
  // Takes the picture's block and clears the screen to `attribute`.
  void start(uint16_t picture_segment, uint8_t attribute);

  // Row `y` (from 1) becomes `cells`, blanks of `fill` after them.
  void put_row(int y, std::span<const uint16_t> cells, uint16_t fill);
  void place_cursor(int x, int y) { console_->go_to(x, y); }
  // The cursor as a block over the whole cell (typing over), or the shape it had.
  void set_block_cursor(bool block);

 private:
  platform::TextConsole* console_;
  uint16_t picture_ = 0;
  uint16_t cursor_shape_ = 0;  // start line << 8 | end line, as the editor found it
  bool block_cursor_ = false;
  int columns_;
  int rows_;
};

}  // namespace editor
