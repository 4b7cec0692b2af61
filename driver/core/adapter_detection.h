// Which display adapter the driver runs on, as its BIOS shows it: an 8x14 ROM font means
// EGA class, an 8x16 one VGA; and whether the display is monochrome.
#pragma once

#include "platform/cpu.h"

namespace driver {

// Sets mode_flags 10h and 80h, prints "EGA " or "VGA ", and on EGA class completes the
// font table.
void detect_adapter(platform::Cpu& cpu);

// A monochrome display (CRTC at 3Bxh) without EGA never uses the 26th-line mode. Prints
// the video message.
void apply_monochrome_rule(platform::Cpu& cpu);

}  // namespace driver
