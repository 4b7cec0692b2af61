// "Hot Keys" (main-menu key 4): the five hot-key codes, each recorded by watching the
// BIOS shift flags while the user holds the combination.
#pragma once

#include <cstdint>

#include "config/configurator.h"

namespace config {

void hot_key_menu(Configurator& c);
// Records one combination into `target`; the code is shown at (x, y).
void capture_hot_key(Configurator& c, int x, int y, uint16_t& target);

}  // namespace config
