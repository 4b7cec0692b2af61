// Soft-font switching: loads the normal or the alternate font of the current character
// height from the font table into the character generator (EGA/VGA), or signals the
// choice through port 3DDh on adapters without EGA.
#pragma once

#include "platform/cpu.h"

namespace driver {

// Called by the video post-processing after every mode set, font load and state restore,
// and by the FONT SWITCH hot key right after it toggled mode_flags bit 20h (alternate
// font). Works from the data block in CS; keeps every register and the interrupt flag.
void apply_font(platform::Cpu& cpu);

}  // namespace driver
