// The driver's INT 10h handler: its private calls E9h-EDh, and the post-processing after
// the BIOS calls that change the mode, the font or the video state.
#pragma once

#include "platform/cpu.h"

namespace driver {

void video_hook(platform::Cpu& cpu);

}  // namespace driver
