/*
 * Reads and replaces interrupt vectors through DOS functions 35h and 25h, with the function in AH
 * and the vector in AL: vector 24h is read with AX=3524h.
 */
#include "editor/dos_calls.h"

#include "platform/interrupt_call.h"

namespace editor {

platform::FarPtr dos_get_vector(platform::Cpu& cpu, uint8_t vector) {
  const platform::Registers out = platform::call_interrupt(
      cpu, common::kDosInterrupt, {.ax = static_cast<uint16_t>(0x3500 | vector)});
  return {out.es, out.bx};
}

void dos_set_vector(platform::Cpu& cpu, uint8_t vector, platform::FarPtr to) {
  common::dos_call(
      cpu, {.ax = static_cast<uint16_t>(0x2500 | vector), .dx = to.offset, .ds = to.segment});
}

}  // namespace editor
