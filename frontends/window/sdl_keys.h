// The host keyboard by physical position: SDL scan codes (USB usage codes) as the keys of
// the virtual 101-key keyboard.
#pragma once

#include <SDL.h>

#include "machine/keys.h"

namespace frontends::window {

// The key at the same place on a PC keyboard, or nothing for keys a PC keyboard lacks
// (the Windows and Menu keys, media keys).
const machine::Key* key_for_scancode(SDL_Scancode code);

}  // namespace frontends::window
