// The disk activity light: status cell 79 names the running INT 13h function.
#pragma once

#include "platform/cpu.h"

namespace driver {

// INT 13h. The previous handler gets the caller's registers and the caller gets back the
// registers and flags it returned (the stub ends with RETF 2).
void disk_hook(platform::Cpu& cpu);

}  // namespace driver
