#include "machine/cpu/divide_trap.h"

#include <x86emu.h>

#include <csetjmp>
#include <csignal>

namespace machine {

namespace {
// The run in progress on this thread, for the handler to return to.
thread_local sigjmp_buf* trap_return = nullptr;

void on_divide_trap(int signal) {
  if (trap_return) siglongjmp(*trap_return, 1);
  // Not inside the interpreter: the host's own fault, with its usual ending.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
}  // namespace

bool run_catching_divide_trap(x86emu_s* emu) {
  struct sigaction trap {};
  struct sigaction previous {};
  trap.sa_handler = on_divide_trap;
  sigemptyset(&trap.sa_mask);
  sigaction(SIGFPE, &trap, &previous);
  sigjmp_buf here;
  // Only the interpreter's C frames lie between here and the handler: nothing there
  // needs unwinding.
  const bool completed = sigsetjmp(here, 1) == 0;
  if (completed) {
    trap_return = &here;
    x86emu_run(emu, X86EMU_RUN_MAX_INSTR);
  }
  trap_return = nullptr;
  sigaction(SIGFPE, &previous, nullptr);
  return completed;
}

}  // namespace machine
