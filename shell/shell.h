// The command shell: a native program over DOS calls, started by DOS at boot.
#pragma once

#include "platform/native.h"

namespace shell {

const platform::NativeProgram& shell_program();

}  // namespace shell
