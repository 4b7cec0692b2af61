// The click of a Cyrillic switch as the timer tick plays it, one bit of beep_count per
// tick.
#pragma once

#include "platform/cpu.h"

namespace driver {

// Shifts beep_count left once and sets the speaker for the bit that reaches bit 7.
void beep_step(platform::Cpu& cpu);

}  // namespace driver
