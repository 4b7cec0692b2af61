// The program entry of TVK.EXE. A first start installs the driver and stays resident; a
// start while a copy is resident loads a new layout pair into that copy and ends.
#pragma once

#include "platform/cpu.h"

namespace driver {

void startup(platform::Cpu& cpu);

}  // namespace driver
