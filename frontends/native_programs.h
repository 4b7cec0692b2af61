// The native programs the virtual PC can run from drive C:, the shell DOS starts among them.
#pragma once

#include <span>

#include "platform/native.h"

namespace frontends {

std::span<const platform::NativeProgram> native_programs();

}  // namespace frontends
