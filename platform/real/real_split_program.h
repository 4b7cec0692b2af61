// What a program built for DOS with a code and a data segment (real_split_entry.S) knows
// beyond the one-segment doors: the code segment its thunks lie in. Its routines see the
// data segment as CS, the segment of their own fixed layout.
#pragma once

#include <cstdint>

#include "platform/cpu.h"
#include "platform/real/real_frame.h"

extern "C" {
extern uint16_t real_code_segment;  // set by the program start
}

namespace platform::real {

// Where a vector must point to start routine `routine` through its thunk.
inline FarPtr split_thunk(uint8_t routine) {
  return {real_code_segment,
          static_cast<uint16_t>(reinterpret_cast<uintptr_t>(real_thunks) + 8 * routine)};
}

}  // namespace platform::real
