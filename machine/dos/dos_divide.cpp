// DOS's divide overflow handler (INT 0): the processor's divide error reaches it with
// CS:IP of the dividing instruction on the stack, as on a 286 or later.
#include <string_view>

#include "machine/dos/console_device.h"
#include "machine/dos/dos.h"
#include "machine/dos/process.h"
#include "machine/fault.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

// Until a program sets its own INT 0, a division whose quotient does not fit says
// "Divide overflow" and ends the program that runs, as Ctrl-C ends it. Resident code
// dividing while the shell itself runs has no program to end: the machine stops.
void default_divide_overflow(platform::Cpu& cpu) {
  Machine& m = machine_of(cpu);
  Dos& dos = m.dos();
  for (char ch : std::string_view("\r\nDivide overflow\r\n")) {
    console_write(cpu, dos, static_cast<uint8_t>(ch));
  }
  if (dos.running().empty() || dos.current_psp() == dos.shell_psp()) {
    const uint16_t ip = cpu.read16(cpu.ss, cpu.sp);
    const uint16_t cs = cpu.read16(cpu.ss, static_cast<uint16_t>(cpu.sp + 2));
    throw MachineFault("divide overflow at " + far_text(cs, ip));
  }
  try {
    terminate_program(cpu, 0, kExitCtrlC);
  } catch (const LoadedProgramEnded& ended) {
    resume_parent(cpu, ended);
  }
}

}  // namespace machine
