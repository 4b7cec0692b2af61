#include "machine/bios/bios.h"

namespace machine {

void return_status_flags(platform::Cpu& cpu) {
  // Frame on entry to the stub: IP at SS:SP, CS at +2, FLAGS at +4.
  constexpr uint16_t kStatusMask = platform::kCarryFlag | platform::kZeroFlag |
                                   platform::kSignFlag | platform::kOverflowFlag | 0x0004 |
                                   0x0010;  // parity, auxiliary carry
  uint16_t at = static_cast<uint16_t>(cpu.sp + 4);
  uint16_t frame = cpu.read16(cpu.ss, at);
  frame = static_cast<uint16_t>((frame & ~kStatusMask) | (cpu.flags & kStatusMask));
  cpu.write16(cpu.ss, at, frame);
}

}  // namespace machine
