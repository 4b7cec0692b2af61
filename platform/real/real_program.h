// What a program built for DOS tells the real-mode platform about itself: its routines
// by index (0 the program entry) and how each ends when it asks for nothing else.
#pragma once

#include <span>

#include "platform/native.h"

namespace platform::real {

struct RealProgram {
  std::span<const NativeRoutine> routines;
  std::span<const StubReturn> returns;  // by routine; missing ones end with IRET
};

// Defined once per program, beside its linker script.
RealProgram this_program();

}  // namespace platform::real
