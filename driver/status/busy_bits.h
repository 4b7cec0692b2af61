// The busy_flags guards of the status drawings. Taking a bit is one read-modify-write
// that no interrupt can split, so of two drawings that race for it exactly one wins; the
// other is dropped, never queued.
#pragma once

#include "common/data_block.h"
#include "common/data_block_fields.h"
#include "platform/cpu.h"

namespace driver {

// True when the bit was free and is now ours.
inline bool take_busy_bit(platform::Cpu& cpu, common::BusyFlag bit) {
  const uint8_t before =
      cpu.atomic8(cpu.cs, common::field::busy_flags.offset, platform::AtomicOp::kOr, bit);
  return (before & bit) == 0;
}

inline void release_busy_bit(platform::Cpu& cpu, common::BusyFlag bit) {
  cpu.atomic8(cpu.cs, common::field::busy_flags.offset, platform::AtomicOp::kAnd,
              static_cast<uint8_t>(~bit));
}

}  // namespace driver
