// The 26th screen line: the status fields on an extra text row below the last one, with
// the CRT controller told to display it (CGA and VGA; an EGA is left alone).
#pragma once

#include "platform/cpu.h"

namespace driver {

// Both keep every register and do nothing unless status_visible holds. Callers set
// mode_flags bits 01h (and 02h) before show_status_line and clear them after
// hide_status_line.
void show_status_line(platform::Cpu& cpu);  // clears the line, draws every field, on
void hide_status_line(platform::Cpu& cpu);  // display off; the contents stay

// The line shown at video offset `old_base` has moved (a font load changed the rows):
// its cells that now lie inside the screen (below screen_bytes) get the blank a mode set
// leaves, 0720h, so no stale copy of the line shows among the program's rows.
void blank_left_line(platform::Cpu& cpu, uint16_t old_base);

// Programs the CRT controller for 26 rows (on) or the normal display (off).
void set_status_rows(platform::Cpu& cpu, bool on);

}  // namespace driver
