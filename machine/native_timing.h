// Virtual time of native routines (the BIOS, DOS, the driver, the shell): each memory
// access costs what one guest instruction costs at the machine's speed setting, and each
// port access that and the ISA bus cycle a guest IN or OUT pays, so a routine's work
// costs what the same work costs guest code.
//
// Time is counted in PIT input clocks and, finer, in parts of a clock: a clock is as many
// parts as the setting runs instructions per virtual second, so one instruction is
// exactly kPitHz parts at every speed. Guest instructions and native accesses add to the
// same parts, and nothing is rounded away.
#pragma once

#include <cstdint>

#include "machine/config.h"
#include "machine/cpu/guest_timing.h"
#include "machine/pit.h"

namespace machine {

// One instruction's time in parts of a PIT clock.
inline constexpr uint64_t kInstructionParts = kPitHz;

// At `max` guest time follows the host's clock, which native routines cannot measure
// access by access: their accesses cost what they would at this many instructions per
// virtual second, about what the guest processor runs on a host of today, so the
// driver's work is neither much dearer nor much cheaper than the same work as guest code.
inline constexpr uint64_t kHostSpeedNativeRate = 200'000'000;

// The parts a PIT clock is divided into at a speed setting.
constexpr uint64_t parts_per_clock_at(uint64_t cpu_speed) {
  return cpu_speed == kHostCpuSpeed ? kHostSpeedNativeRate : cpu_speed;
}

// Division by a number fixed when the machine is built (the parts of a clock, of a port
// read), exact, without the processor's slow divide: the quotient is estimated by a
// multiplication with the divisor's reciprocal in 64-bit fixed point, at most one short,
// and set right by one step.
class FixedDivisor {
 public:
  constexpr explicit FixedDivisor(uint64_t divisor)
      : divisor_(divisor), reciprocal_(UINT64_MAX / divisor) {}
  uint64_t divisor() const { return divisor_; }
  uint64_t quotient(uint64_t dividend) const {
    __extension__ using Wide = unsigned __int128;
    auto q = static_cast<uint64_t>((static_cast<Wide>(dividend) * reciprocal_) >> 64);
    if (dividend - q * divisor_ >= divisor_) ++q;
    return q;
  }

 private:
  uint64_t divisor_;
  uint64_t reciprocal_;
};

// A stretch of virtual time: whole PIT clocks and parts of one.
struct AccessTime {
  uint64_t clocks = 0;
  uint64_t parts = 0;
  friend constexpr AccessTime operator*(AccessTime t, uint64_t n) {
    return {t.clocks * n, t.parts * n};
  }
  friend constexpr AccessTime operator+(AccessTime a, AccessTime b) {
    return {a.clocks + b.clocks, a.parts + b.parts};
  }
};

// A memory access (or an instruction that makes none, as STI); a port access.
inline constexpr AccessTime kMemoryAccessTime{0, kInstructionParts};
inline constexpr AccessTime kPortAccessTime{kGuestPortAccessClocks, kInstructionParts};

}  // namespace machine
