// TVK.EXE as the virtual PC runs it: its native routines by the index their stubs name.
#pragma once

#include "platform/native.h"

namespace driver {

const platform::NativeProgram& driver_program();

}  // namespace driver
