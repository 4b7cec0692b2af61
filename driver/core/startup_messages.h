// Start-up's console output: its "$"-ended messages, printed from where they lie in the
// start-up part of the image.
#pragma once

#include "common/program_dos_system.h"
#include "driver/core/startup_layout.h"
#include "platform/cpu.h"

namespace driver {

inline void print_message(platform::Cpu& cpu, StartupMessage m) {
  common::dos_display_string(cpu, {cpu.cs, startup_message_offset(m)});
}

}  // namespace driver
