// Builds TVKCFG.EXE: the native entry of the configurator, its copy of the install
// signature and room for its name and transfer buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mz_writer.h"

namespace tools {

MzLayout configurator_mz_layout();
std::vector<uint8_t> build_configurator_exe();

}  // namespace tools
