// "Color Settings" (main-menu key 3) with its sub-menu "Set Borders": the six status
// colours and the eight border characters of the driver's status window.
#pragma once

#include "config/configurator.h"

namespace config {

void color_settings(Configurator& c);

}  // namespace config
