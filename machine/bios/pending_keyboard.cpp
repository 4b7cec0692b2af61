/*
 * Keyboard interrupts are acknowledged and their scan codes dropped.
 */
#include "machine/bios/bios.h"
#include "machine/machine.h"
#include "machine/pending.h"

namespace machine {

void keyboard_interrupt(platform::Cpu& cpu) {
  cpu.in8(0x60);
  // End of interrupt: without it further keyboard IRQs stay blocked.
  cpu.out8(0x20, 0x20);
}
void keyboard_service(platform::Cpu&) { pending_service("INT 16h"); }
void keyboard_power_on(Machine&) {}

}  // namespace machine
