// EDIT.EXE as the virtual PC runs it: its entry and its critical-error handler.
#pragma once

#include "platform/native.h"

namespace editor {

const platform::NativeProgram& edit_program();

}  // namespace editor
