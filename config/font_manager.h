// "EGA Fonts" (main-menu key 6) and the font loader it shares with the "/i" set-up:
// font switching on or off, font files loaded into the font space, ROM font entries,
// deletion with the font space packed.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/configurator.h"

namespace config {

void ega_fonts(Configurator& c);
// Loads a font file into entry k at font space position c.font_used; an empty name asks
// for one. Failures show their message and change nothing; false for a failure or a
// cancelled prompt.
bool load_font(Configurator& c, int k, std::string_view name);

}  // namespace config
