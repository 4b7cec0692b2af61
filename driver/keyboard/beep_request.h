// The click that confirms a Cyrillic switch. The keyboard side only asks for it; the
// timer tick plays it: the next tick turns the tone on, the one after puts port 61h back.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace driver {

// Timer channel 2 divisors: about 1554 Hz into Cyrillic, 1165 Hz back to Latin.
inline constexpr uint16_t kCyrillicOnBeep = 0x0300;
inline constexpr uint16_t kCyrillicOffBeep = 0x0400;

// Stores the divisor and restarts the one-tick pattern. Port 61h is captured only when
// no pattern is running, so that a click over a click puts back the speaker state from
// before the first one.
void request_beep(platform::Cpu& cpu, uint16_t divisor);

}  // namespace driver
