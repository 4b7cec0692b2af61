// INT 21h: one routine per function, found by AH in a table; and DOS's smaller
// interrupts (20h, 28h, 29h, 2Fh).
#include "machine/bios/bios.h"
#include "machine/dos/console_device.h"
#include "machine/dos/dos_break.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/dos_critical.h"
#include "machine/dos/process.h"
#include "machine/dos/psp.h"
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
    add_country_functions(t);
    add_directory_functions(t);
    add_file_entry_functions(t);
    add_fcb_functions(t);
    add_fcb_directory_functions(t);
    add_parse_function(t);
    add_ioctl_function(t);
    add_disk_state_functions(t);
    add_handle_count_function(t);
    return t;
  }();
  return kTable;
}

// The InDOS count for as long as a function runs, however it ends.
class InDosScope {
 public:
  explicit InDosScope(Memory& memory)
      : memory_(memory), saved_(memory.peek(linear(kKernelDataSegment, kInDosOffset))) {
    memory_.write(linear(kKernelDataSegment, kInDosOffset), static_cast<uint8_t>(saved_ + 1));
  }
  InDosScope(const InDosScope&) = delete;
  InDosScope& operator=(const InDosScope&) = delete;
  ~InDosScope() { memory_.write(linear(kKernelDataSegment, kInDosOffset), saved_); }

 private:
  Memory& memory_;
  uint8_t saved_;
};

// Functions that answer before DOS would look for Ctrl-C, even with BREAK ON.
bool checks_break_on(uint8_t function) {
  switch (function) {
    case 0x33:
    case 0x50:
    case 0x51:
    case 0x59:
    case 0x62:
      return false;
    default:
      return function > 0x0C;
  }
}

void set_registers(platform::Cpu& cpu, const platform::Registers& r) {
  const uint16_t interrupt_flag = cpu.flags & platform::kInterruptFlag;
  static_cast<platform::Registers&>(cpu) = r;
  cpu.flags = static_cast<uint16_t>((r.flags & ~platform::kInterruptFlag) | interrupt_flag);
}

// The critical error of a directory change refused by a write-protected disk: true
// when the handler wants the call made again; otherwise the call fails.
bool retry_after_write_protect(DosCall& call) {
  call.write_protected = false;
  CriticalError error{true, DosDevice::kDisk, kCriticalWriteProtect, DiskArea::kDirectory};
  if (raise_critical_error(call.cpu, call.dos, error) == CriticalAnswer::kRetry) return true;
  call.old_style ? call.fail_old_style(kErrorFailOnCritical) : call.fail(kErrorFailOnCritical);
  return false;
}

// The caller's stack, kept in its PSP as DOS keeps it: a parent goes on from there when
// a program it started itself ends.
void save_caller_stack(Machine& m, const platform::Cpu& cpu) {
  if (m.dos().current_psp() == 0) return;  // DOS has not booted yet
  const uint32_t at = linear(m.dos().current_psp(), PSP_OFFSET(saved_stack));
  m.memory().poke16(at, cpu.sp);
  m.memory().poke16(at + 2, cpu.ss);
}

void dispatch(platform::Cpu& cpu) {
  Machine& m = machine_of(cpu);
  DosCall call{cpu, m.dos(), m};
  InDosScope in_dos(m.memory());
  cpu.sti();  // DOS runs its functions with interrupts enabled
  for (;;) {
    const platform::Registers entry = cpu;
    try {
      if (m.dos().break_checking() && checks_break_on(cpu.ah())) poll_ctrl_c(cpu, m.dos());
      if (DosFunction f = function_table()[cpu.ah()]) {
        f(call);
      } else {
        call.unsupported();
      }
      if (call.write_protected && retry_after_write_protect(call)) {
        set_registers(cpu, entry);
        continue;
      }
      break;
    } catch (const CtrlBreakRaised&) {
      set_registers(cpu, entry);
    }
    call_ctrl_break_handler(cpu);  // returns only when the call is to be made again
  }
  return_status_flags(cpu);
}
}  // namespace

void dos_service(platform::Cpu& cpu) {
  Machine& m = machine_of(cpu);
  save_caller_stack(m, cpu);
  try {
    dispatch(cpu);
  } catch (const LoadedProgramEnded& ended) {
    resume_parent(cpu, ended);
  }
}

void dos_terminate_interrupt(platform::Cpu& cpu) {
  try {
    terminate_program(cpu, 0, kExitNormal);
  } catch (const LoadedProgramEnded& ended) {
    resume_parent(cpu, ended);
  }
}

void dos_idle_interrupt(platform::Cpu& /*cpu*/) {}

void fast_console_interrupt(platform::Cpu& cpu) {
  console_put(cpu, cpu.al());
}

// No multiplex service is installed: every installation check answers "not installed".
void multiplex_interrupt(platform::Cpu& /*cpu*/) {}

}  // namespace machine
