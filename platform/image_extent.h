// How much of a program's load image must stay in memory when it stays resident, beyond
// what its own layout keeps.
#pragma once

#include <cstdint>

namespace platform {

// Bytes from the start of the load image: 0 for native routines, whose code is not in
// the image; the end of the compiled resident code, its data and its stack for a
// program built for DOS.
uint16_t resident_code_end();

}  // namespace platform
