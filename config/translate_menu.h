// "Keyboard Translate" (main-menu key 5): which built-in layouts the driver starts with,
// and a custom table loaded from a text file into layout table 1.
#pragma once

#include "config/configurator.h"

namespace config {

void translate_menu(Configurator& c);
void load_translate_table(Configurator& c);

}  // namespace config
