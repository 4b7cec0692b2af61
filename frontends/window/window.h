// tavrik in a window (SDL2): the machine with its shell, its picture, keyboard and
// speaker, in real time.
#pragma once

#include <span>

#include "frontends/options.h"
#include "platform/native.h"

namespace frontends::window {

// Runs until the shell exits or the window is closed; returns the exit code (0, 1 for a
// machine fault, 2 when no window can be opened).
int run_window(const LaunchOptions& options, std::span<const platform::NativeProgram> programs);

}  // namespace frontends::window
