// The configurator's main program: start-up, the menu or the automatic font set-up, and
// the closing with the save question.
#pragma once

#include <string_view>

#include "platform/cpu.h"

namespace config {

// The entry routine of TVKCFG.EXE.
void tvkcfg(platform::Cpu& cpu);

// Whether the command tail is exactly the one argument "/i".
bool asks_auto_init(std::string_view tail);

}  // namespace config
