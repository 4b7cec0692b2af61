// What the video hook does after the BIOS changed the mode, the font or the whole video
// state: the screen geometry in the data block, the soft font and the 26th line.
// Start-up runs the same once, as after a mode set.
#pragma once

#include "platform/cpu.h"

namespace driver {

// Keeps every register.
void full_post_processing(platform::Cpu& cpu);
// Shows the 26th line again when it is wanted and the screen is 80 or more columns wide.
void reshow_status_line(platform::Cpu& cpu);

}  // namespace driver
