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

namespace {
// The shell's code also stands in for MORE, MEM, MODE and PRINT: only a copy that runs as
// COMMAND (the name DOS put in the block holding its PSP) is a shell to Ctrl-C.
bool runs_as_shell(platform::Cpu& cpu, Dos& dos, uint16_t psp) {
  if (!dos.runs_shell(psp)) return false;
  if (psp == dos.shell_psp()) return true;
  static constexpr std::string_view kShellName = "COMMAND";
  const auto block = static_cast<uint16_t>(psp - 1);
  for (std::size_t i = 0; i < 8; ++i) {
    const auto c = static_cast<char>(cpu.read8(block, static_cast<uint16_t>(8 + i)));
    const char expected = i < kShellName.size() ? kShellName[i] : '\0';
    if (c != expected && !(expected == '\0' && c == ' ')) return false;
  }
  return true;
}
}  // namespace

// Until a program sets its own INT 23h, Ctrl-C ends the program that runs; the shell
// itself (or DOS, when no program runs) goes on with a fresh line.
void default_ctrl_break(platform::Cpu& cpu) {
  Dos& dos = machine_of(cpu).dos();
  cpu.set_carry(!dos.running().empty() && !runs_as_shell(cpu, dos, dos.current_psp()));
  return_status_flags(cpu);
}

}  // namespace machine
