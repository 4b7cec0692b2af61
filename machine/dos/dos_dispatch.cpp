// INT 21h: one routine per function, found by AH in a table; and DOS's smaller
// interrupts (20h, 28h, 29h, 2Fh).
#include "machine/bios/bios.h"
#include "machine/dos/console_device.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/process.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
const DosFunctionTable& function_table() {
  static const DosFunctionTable kTable = [] {
    DosFunctionTable t{};
    add_console_functions(t);
    add_system_functions(t);
    add_time_functions(t);
    add_memory_functions(t);
    add_process_functions(t);
    add_file_functions(t);
    add_search_functions(t);
    return t;
  }();
  return kTable;
}
}  // namespace

void dos_service(platform::Cpu& cpu) {
  Machine& m = machine_of(cpu);
  DosCall call{cpu, m.dos(), m};
  cpu.sti();  // DOS runs its functions with interrupts enabled
  if (DosFunction f = function_table()[cpu.ah()]) {
    f(call);
  } else {
    call.unsupported();
  }
  return_status_flags(cpu);
}

void dos_terminate_interrupt(platform::Cpu& cpu) {
  terminate_program(cpu, 0, kExitNormal);
}

void dos_idle_interrupt(platform::Cpu& /*cpu*/) {}

void fast_console_interrupt(platform::Cpu& cpu) {
  console_put(cpu, cpu.al());
}

// No multiplex service is installed: every installation check answers "not installed".
void multiplex_interrupt(platform::Cpu& /*cpu*/) {}

}  // namespace machine
