// The configurator's main program: start-up, the menu or the automatic font set-up, and
// the closing with the save question.
#pragma once

#include <string_view>

#include "platform/cpu.h"

namespace config {

// The entry routine of TVKCFG.EXE.
void tvkcfg(platform::Cpu& cpu);

// What the command tail asks for: the automatic font set-up for exactly the one
// argument "/i" (case matters), a few lines of help for "/?", the menu otherwise.
enum class StartRequest { kMenu, kAutoInit, kHelp };
StartRequest start_request(std::string_view tail);

}  // namespace config
