// A moment of a machine's virtual time, and the time between two, in parts of a PIT clock
// at the machine's speed (machine/native_timing.h).
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace testing_support {

struct VirtualMoment {
  uint64_t clock = 0;
  uint64_t parts = 0;
};

inline VirtualMoment now(const machine::Machine& m) {
  return {m.clock(), m.clock_parts()};
}

inline uint64_t parts_between(const machine::Machine& m, VirtualMoment from, VirtualMoment to) {
  return (to.clock - from.clock) * m.parts_per_clock() + to.parts - from.parts;
}

inline uint64_t parts_since(const machine::Machine& m, VirtualMoment from) {
  return parts_between(m, from, now(m));
}

}  // namespace testing_support
