// Start-up's pass over the font table on an EGA-class adapter: ROM entries get the
// BIOS's font addresses, loaded entries the driver's segment, and entries the driver
// cannot use are disabled (height FFh) without ending the table.
#pragma once

#include "platform/cpu.h"

namespace driver {

// Also sets start-up's font_bytes: how much of the font space the loaded fonts use.
void complete_font_table(platform::Cpu& cpu);

}  // namespace driver
