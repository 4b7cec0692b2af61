// What a program built for DOS tells the real-mode platform about itself: its routines
// by index (0 the program entry) and how each ends when it asks for nothing else.
#pragma once

#include <cstdint>
#include <span>

#include "platform/native.h"

namespace platform::real {

struct RealProgram {
  std::span<const NativeRoutine> routines;
  std::span<const StubReturn> returns;  // by routine; missing ones end with IRET
  // Offsets in the load image of words holding the code's segment (the far jumps that
  // hooked vectors reach): staying resident moves the code and sets them anew.
  std::span<const uint16_t> code_segment_words = {};
};

// Defined once per program, beside its linker script.
RealProgram this_program();

}  // namespace platform::real
