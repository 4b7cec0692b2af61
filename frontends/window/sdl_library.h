// SDL2 is loaded when a window opens, not when tavrik starts: the headless and terminal
// front-ends then start without it and the sound and display libraries it pulls in, and
// tavrik runs where SDL2 is not installed.
#pragma once

#include <optional>
#include <string>

namespace frontends::window {

// Loads SDL2 on the first call and finds every function the window uses; nothing when
// that worked, else why it did not (the same answer on every later call).
std::optional<std::string> load_sdl();

}  // namespace frontends::window
