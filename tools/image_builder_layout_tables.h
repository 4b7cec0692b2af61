// The contents of the layout tables TVK.EXE is delivered with: the five built-in tables
// of the start-up part, the Latin table of layout slot 3 and the placeholder of slots 1
// and 2.
#pragma once

#include <array>
#include <cstdint>

#include "common/layout_table.h"
#include "driver/core/startup_layout.h"

namespace tools {

using LayoutTableBytes = std::array<uint8_t, common::kLayoutTableSize>;

LayoutTableBytes builtin_layout_table(driver::BuiltinTable table);
LayoutTableBytes latin_layout_table();
LayoutTableBytes placeholder_layout_table();

}  // namespace tools
