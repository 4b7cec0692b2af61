// The file-name prompt of the table and font loaders, and the streaming read of a named
// file through DOS.
#pragma once

#include <string>
#include <string_view>

#include "config/configurator.h"

namespace config {

// Opens the prompt window titled `title` and reads a line; empty when cancelled.
std::string ask_file_name(Configurator& c, std::string_view title);

}  // namespace config
