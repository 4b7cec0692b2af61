// Placeholders for services under construction fault the machine with their name; each
// placeholder file goes away when its real implementation lands.
#pragma once

#include <string>

#include "machine/fault.h"

namespace machine {
[[noreturn]] inline void pending_service(const char* what) {
  throw MachineFault(std::string("not yet available: ") + what);
}
}  // namespace machine
