// The private video calls (INT 10h AH=E9h-EDh with DS:SI at the install signature) by
// which a second start and the configurator find and control the resident driver.
#pragma once

#include "platform/cpu.h"

namespace driver {

// AH E9h and above. A caller without the signature, or with a function the driver does
// not have, reaches the previous handler as if the driver were not there.
void private_call(platform::Cpu& cpu);

// EDh: puts the six vectors back, unless another program hooked one of them since.
void uninstall(platform::Cpu& cpu);

}  // namespace driver
