// DOS: the kernel's state that lives on the host side (open files, current process,
// date), the boot of the kernel and the start of the shell.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace machine {

class Machine;

class Dos {
 public:
  explicit Dos(Machine& machine);
  ~Dos();

  // Lays out the kernel's memory: first memory control block, handles, vectors 20h-2Fh.
  void boot();
  // Creates the shell's process and runs it until it exits.
  void run_shell();

 private:
  Machine& machine_;
};

// INT 20h, 21h, 28h, 29h, 2Fh.
void dos_terminate_interrupt(platform::Cpu& cpu);
void dos_service(platform::Cpu& cpu);
void dos_idle_interrupt(platform::Cpu& cpu);
void fast_console_interrupt(platform::Cpu& cpu);
void multiplex_interrupt(platform::Cpu& cpu);

}  // namespace machine
