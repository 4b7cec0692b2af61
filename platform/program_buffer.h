// Whether DOS can reach one of the program's own buffers where it lies. A program built
// for DOS keeps its data in the segment DS addresses, so DOS reads into it and writes
// from it directly; a native routine's buffers are host memory, which DOS reaches only
// through a copy in simulated memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/cpu.h"

namespace platform {

// The buffer's far address, or nullopt when DOS cannot see it.
std::optional<FarPtr> dos_address(std::span<const uint8_t> buffer);

}  // namespace platform
