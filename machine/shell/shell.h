// The command shell: a native program of the virtual PC itself, started by DOS at boot.
#pragma once

#include "platform/native.h"

namespace machine {

const platform::NativeProgram& shell_program();

}  // namespace machine
