// The screen primitives of the status display. Every store to or load from the text
// screen made by the status code goes through here: each waits for a display retrace
// and keeps interrupts off only around the one word access, so a CGA shows no snow and
// an interrupt never sees half a cell.
//
// Status cell n is the cell at video offset status_base + 2n in segment video_seg. All
// routines take the driver segment from cpu.cs.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace driver {

// A character and its attribute, as one screen word holds them.
struct Cell {
  uint8_t character = 0;
  uint8_t attribute = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A status cell number 0-79, for the cell routines that accept one in place of a video
// offset.
struct StatusCell {
  uint8_t number = 0;
};

// Entries of status_colours, in their order in the data block.
enum StatusColour : uint8_t {
  kBorderColour,
  kPrintOffColour,
  kLockKeysColour,
  kDateColour,
  kTimeColour,
  kSpaceColour,
};

// The attribute status_colours holds for `colour`.
uint8_t status_colour(platform::Cpu& cpu, StatusColour colour);
// Video offset of status cell n.
uint16_t status_cell_offset(platform::Cpu& cpu, StatusCell n);
// Video offset of status cell n with status_base as read once for several cells.
constexpr uint16_t status_cell_offset(uint16_t status_base, StatusCell n) {
  return static_cast<uint16_t>(status_base + 2 * n.number);
}

// Where the cells go: video_seg and the CRT status port (the BIOS's CRTC base + 6), read
// once at the start of a drawing of several cells.
struct StatusScreen {
  uint16_t segment = 0;
  uint16_t status_port = 0;
};
StatusScreen status_screen(platform::Cpu& cpu);

// Status shown (mode_flags 01h), display page 0 (0040:004E is 0) and a text mode (40h),
// mode_flags read once for both of its bits.
bool status_visible(platform::Cpu& cpu);
// The last two conditions only: the screen could take the status display now.
bool status_screen_ok(platform::Cpu& cpu);

// Stores the cell during a retrace; a blank (20h) gets its attribute's foreground set
// to its background (the blank rule) in the stored copy only. Returns offset + 2.
uint16_t put_cell(platform::Cpu& cpu, uint16_t offset, Cell cell);
uint16_t put_cell(platform::Cpu& cpu, StatusCell n, Cell cell);
uint16_t put_cell(platform::Cpu& cpu, const StatusScreen& screen, uint16_t offset, Cell cell);
// As put_cell, storing the cell exactly as given.
uint16_t put_cell_raw(platform::Cpu& cpu, uint16_t offset, Cell cell);
uint16_t put_cell_raw(platform::Cpu& cpu, StatusCell n, Cell cell);
uint16_t put_cell_raw(platform::Cpu& cpu, const StatusScreen& screen, uint16_t offset, Cell cell);

// The cell at `offset`, loaded during a retrace, and the offset advanced by 2.
struct CellRead {
  Cell cell;
  uint16_t next = 0;
};
CellRead get_cell(platform::Cpu& cpu, uint16_t offset);
CellRead get_cell(platform::Cpu& cpu, StatusCell n);

// A lock label or the layout title fills a field of this many cells.
inline constexpr uint8_t kLabelCells = 10;

// Writes the length-prefixed text at `text` (an offset in the driver segment) from video
// offset `offset` through put_cell, at most `max_cells` characters of it: a damaged length
// byte stays inside its field. Returns the offset after the last cell written.
uint16_t put_text(platform::Cpu& cpu, uint16_t offset, uint16_t text, uint8_t max_cells,
                  uint8_t attribute);

// Writes the length-prefixed text at `label` (at most kLabelCells of it) (an offset in the driver
// segment) from status cell `at` in `colour` through put_cell; when `shown` is false, the blank
// label of lock_labels in the Space colour instead.
void put_label(platform::Cpu& cpu, StatusCell at, uint16_t label, StatusColour colour, bool shown);

// In 26th-line mode: when status cell 76 no longer holds the "m" of the time, a program
// has written over the line, so mode_flags bit 01h is cleared and drawing stops there.
void check_status_line(platform::Cpu& cpu);

}  // namespace driver
