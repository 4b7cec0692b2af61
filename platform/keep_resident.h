// How a program stays resident: DOS's "keep process" (INT 21h, 31h) with what must stay
// of its load image.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace platform {

// Ends the program with `exit_code`, keeping in memory its PSP and the first
// `image_bytes` bytes of its load image (what its own layout needs). Native routines'
// code is not in the image, so that is all, and the routine goes on when DOS has taken
// the call. A program built for DOS also keeps its compiled resident code, data and
// stack, moved down right behind those bytes; DOS does not come back.
void keep_resident(Cpu& cpu, uint8_t exit_code, uint16_t image_bytes);

}  // namespace platform
