// EDIT.EXE as the virtual PC runs it: one native routine, its entry.
#pragma once

#include "platform/native.h"

namespace editor {

const platform::NativeProgram& edit_program();

}  // namespace editor
