// INT 17h. While the printer is cut off (mode_flags 08h) every call, whatever its
// function, is swallowed: counted in printer_count, shown by the printer indicator and
// answered "ready" (AH = D0h) with every other register as it came. Otherwise the call
// goes on to the previous handler untouched.
#pragma once

#include "platform/cpu.h"

namespace driver {

void printer_handler(platform::Cpu& cpu);

}  // namespace driver
