/*
 * Ends the program through INT 21h AH=31h, leaving the PSP and image_bytes resident, rounded up to
 * whole paragraphs.
 */
#include "platform/keep_resident.h"

namespace platform {

namespace {
constexpr uint32_t kPspBytes = 0x100;
}  // namespace

void keep_resident(Cpu& cpu, uint8_t exit_code, uint16_t image_bytes) {
  cpu.set_ah(0x31);
  cpu.set_al(exit_code);
  cpu.dx = static_cast<uint16_t>((kPspBytes + image_bytes + 15) / 16);
  cpu.interrupt(0x21);
}

}  // namespace platform
