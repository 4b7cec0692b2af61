// TVKCFG.EXE as the virtual PC runs it: one native routine, its entry.
#pragma once

#include "platform/native.h"

namespace config {

const platform::NativeProgram& configurator_program();

}  // namespace config
