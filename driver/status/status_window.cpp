#include "driver/status/status_window.h"

#include <array>

#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/core/resident_layout.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_tables.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr int kWindowRows = 3;
constexpr int kWindowCells = 59;
static_assert(kWindowSaveSize == kWindowRows * kWindowCells * 2);

// Each row of the frame: border_chars index of its first cell, of the 57 inner cells
// (kInnerBlank: blanks in the Space colour) and of its last cell.
constexpr uint8_t kInnerBlank = 0xFF;
struct FrameRow {
  uint8_t first, inner, last;
};
constexpr std::array<FrameRow, kWindowRows> kFrame = {{
    {0, 1, 2},            // upper-left corner, top line, upper-right corner
    {3, kInnerBlank, 7},  // left line, the field row, right line
    {4, 6, 5},            // lower-left corner, bottom line, lower-right corner
}};

uint16_t row_offset(common::ResidentBlock& block, int row) {
  return static_cast<uint16_t>(block.get(f::window_offset) + row * block.get(f::row_bytes));
}

uint16_t saved_cell(int row, int column) {
  return static_cast<uint16_t>(kWindowSave + 2 * (row * kWindowCells + column));
}
}  // namespace

void open_status_window(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  for (int r = 0; r < kWindowRows; ++r) {
    uint16_t offset = row_offset(block, r);
    for (int c = 0; c < kWindowCells; ++c) {
      const CellRead read = get_cell(cpu, offset);
      cpu.write8(cpu.cs, saved_cell(r, c), read.cell.character);
      cpu.write8(cpu.cs, static_cast<uint16_t>(saved_cell(r, c) + 1), read.cell.attribute);
      offset = read.next;
    }
  }
  block.set(window_saved, 1);

  const uint8_t border = status_colour(cpu, kBorderColour);
  const Cell blank{' ', status_colour(cpu, kSpaceColour)};
  for (int r = 0; r < kWindowRows; ++r) {
    const FrameRow& row = kFrame[r];
    uint16_t offset = row_offset(block, r);
    offset = put_cell(cpu, offset, Cell{block.get(f::border_char(row.first)), border});
    const Cell inner =
        row.inner == kInnerBlank ? blank : Cell{block.get(f::border_char(row.inner)), border};
    for (int c = 1; c < kWindowCells - 1; ++c) offset = put_cell(cpu, offset, inner);
    put_cell(cpu, offset, Cell{block.get(f::border_char(row.last)), border});
  }
}

// Exactly as saved, blanks included: no blank rule. Without a saved screen (a release
// of the hot key whose press opened nothing) there is nothing to put back.
void close_status_window(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  if (block.get(window_saved) == 0) return;
  block.set(window_saved, 0);
  for (int r = 0; r < kWindowRows; ++r) {
    uint16_t offset = row_offset(block, r);
    for (int c = 0; c < kWindowCells; ++c) {
      const Cell cell{cpu.read8(cpu.cs, saved_cell(r, c)),
                      cpu.read8(cpu.cs, static_cast<uint16_t>(saved_cell(r, c) + 1))};
      offset = put_cell_raw(cpu, offset, cell);
    }
  }
}

}  // namespace driver
