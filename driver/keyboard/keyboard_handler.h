// INT 09h: the BIOS decodes every scan code first; then the key it stored, if any, is
// translated in the buffer and the hot-key machine runs. Interrupts stay disabled
// throughout; every register of the interrupted program is kept.
#pragma once

#include "platform/cpu.h"

namespace driver {

void keyboard_handler(platform::Cpu& cpu);

}  // namespace driver
