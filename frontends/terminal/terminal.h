// tavrik on a terminal: the machine with its shell, drawn on the terminal and typed at
// from it, in real time.
#pragma once

#include <span>

#include "frontends/options.h"
#include "platform/native.h"

namespace frontends::terminal {

// Runs until the shell exits or Ctrl+] q is typed; returns the exit code (0, 1 for a
// machine fault, 2 when there is no terminal).
int run_terminal(const LaunchOptions& options, std::span<const platform::NativeProgram> programs);

}  // namespace frontends::terminal
