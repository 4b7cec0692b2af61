#include "driver/core/chained_hooks.h"

#include "driver/core/hook_chain.h"

namespace driver {

void timer_tick(platform::Cpu& cpu) {
  call_previous(cpu, common::Hook::kTimer);
}

void keyboard_handler(platform::Cpu& cpu) {
  call_previous(cpu, common::Hook::kKeyboard);
}

// The stub ends with RETF 2: the caller gets the disk service's status flags (carry),
// with the interrupt flag it had itself, so that a disk call never leaves interrupts off.
void disk_hook(platform::Cpu& cpu) {
  const uint16_t caller_flags = cpu.read16(cpu.ss, static_cast<uint16_t>(cpu.sp + 4));
  call_previous(cpu, common::Hook::kDisk);
  cpu.restore_interrupt_flag(caller_flags);
}

void int21_handler(platform::Cpu& cpu) {
  pass_on(cpu, common::Hook::kDos);
}

void printer_handler(platform::Cpu& cpu) {
  pass_on(cpu, common::Hook::kPrinter);
}

}  // namespace driver
