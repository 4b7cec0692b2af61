#include "machine/dos/dos_break.h"

#include "machine/bios/bios.h"
#include "machine/dos/console_device.h"
#include "machine/dos/dos.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/process.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

void poll_ctrl_c(platform::Cpu& cpu, Dos& dos) {
  if (dos.console().pending_scan) return;  // the second half of a key comes first
  platform::Registers r;
  r.ax = 0x0100;
  platform::Registers key = call_interrupt(cpu, 0x16, r);
  if (key.zero() || !is_break_key(key.ax)) return;
  r.ax = 0x0000;
  call_interrupt(cpu, 0x16, r);
  raise_ctrl_c(cpu, dos);
}

void raise_ctrl_c(platform::Cpu& cpu, Dos& dos) {
  dos.console().line.clear();
  for (uint8_t ch : {uint8_t{'^'}, uint8_t{'C'}, uint8_t{0x0D}, uint8_t{0x0A}}) {
    console_write(cpu, dos, ch);
  }
  throw CtrlBreakRaised{};
}

void call_ctrl_break_handler(platform::Cpu& cpu) {
  cpu.call_far({kKernelDataSegment, kCtrlBreakCallOffset});
  if (cpu.carry()) terminate_program(cpu, 0, kExitCtrlC);
}

// Until a program sets its own INT 23h, Ctrl-C ends the program that runs; the shell
// itself (or DOS, when no program runs) goes on with a fresh line.
void default_ctrl_break(platform::Cpu& cpu) {
  Dos& dos = machine_of(cpu).dos();
  cpu.set_carry(!dos.running().empty() && !dos.runs_shell(dos.current_psp()));
  return_status_flags(cpu);
}

}  // namespace machine
