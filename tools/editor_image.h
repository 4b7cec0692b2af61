// Builds EDIT.EXE: the native entry of the editor and room for its name buffers and
// stack; the editor asks DOS for the rest of its memory.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mz_writer.h"

namespace tools {

MzLayout editor_mz_layout();
std::vector<uint8_t> build_editor_exe();

}  // namespace tools
