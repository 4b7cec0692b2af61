// The status window of window mode: 3 rows of 59 cells at window_offset, framed with
// border_chars, shown while the CLOCK hot key is held. The screen under it is kept in
// window_save in the resident part of the image.
#pragma once

#include "platform/cpu.h"

namespace driver {

// Saves the 177 cells under the window, then draws the frame and a blank middle row.
// Does not touch mode_flags; the caller sets bit 01h and draws the fields.
void open_status_window(platform::Cpu& cpu);
// Puts the 177 saved cells back exactly as they were.
void close_status_window(platform::Cpu& cpu);

}  // namespace driver
