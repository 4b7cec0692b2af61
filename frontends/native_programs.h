// The native programs the virtual PC can run from drive C: besides its own shell.
#pragma once

#include <span>

#include "platform/native.h"

namespace frontends {

std::span<const platform::NativeProgram> native_programs();

}  // namespace frontends
