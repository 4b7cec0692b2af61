// Virtual time of guest code, in PIT input clocks (1,193,182 a second).
//
// Guest instructions cost 1/cpu_speed of a virtual second each, whatever they do (the
// machine's setting, a 486-class speed by default); each IN or OUT instruction adds the
// time of an ISA bus cycle, kGuestPortAccessClocks, at every speed. Memory accesses cost
// nothing beyond their instruction. Native routines are charged by the same rule
// (machine/native_timing.h).
#pragma once

#include <cstdint>

namespace machine {

inline constexpr uint64_t kGuestPortAccessClocks = 1;
// The most instructions one run of the processor executes before the machine looks at
// its devices again, even with no event due sooner.
inline constexpr uint64_t kGuestMaxSlice = 1u << 16;
// The vector of the invalid opcode exception.
inline constexpr uint8_t kInvalidOpcodeVector = 0x06;

}  // namespace machine
