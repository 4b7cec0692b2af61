// Virtual time of guest instructions, in PIT input clocks (1,193,182 a second).
//
// Instructions fall into three classes by the bus cycles they make: every instruction
// costs kGuestInstructionClocks; each memory read or write of a data operand (stack
// included) adds kGuestMemoryAccessClocks; each port read or write adds
// kGuestPortAccessClocks. Instruction fetches cost nothing extra. This runs a register
// loop at about 1.2 million instructions per virtual second, an AT-class machine.
#pragma once

#include <cstdint>

namespace machine {

inline constexpr uint64_t kGuestInstructionClocks = 1;
inline constexpr uint64_t kGuestMemoryAccessClocks = 1;
inline constexpr uint64_t kGuestPortAccessClocks = 2;
// The most instructions one run of the processor executes before the machine looks at
// its devices again, even with no event due sooner.
inline constexpr uint64_t kGuestMaxSlice = 1u << 16;

}  // namespace machine
