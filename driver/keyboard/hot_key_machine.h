// The hot-key machine, run at the end of every keyboard interrupt. It compares the
// modifier state with the one the previous interrupt left in shift_snapshot and tells
// the hot-key handlers of presses, releases and taps; then it redraws the lock-key
// fields when a lock state or the translation changed.
#pragma once

#include "platform/cpu.h"

namespace driver {

// key_event must already say whether this interrupt stored a character key.
void run_hot_key_machine(platform::Cpu& cpu);

}  // namespace driver
