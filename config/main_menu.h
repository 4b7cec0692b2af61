// The main menu "Tavrik configurator": the two start-option toggles, the editors and
// "Write configuration into memory".
#pragma once

#include "config/configurator.h"

namespace config {

void main_menu(Configurator& c);

}  // namespace config
