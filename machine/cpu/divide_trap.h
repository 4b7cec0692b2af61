// The interpreter divides with the host's own division instruction, so a guest IDIV whose
// quotient does not fit its register (80000000h / FFFFFFFFh, 8000h:0000h / FFFFh) traps
// in the host (SIGFPE) where a PC raises its divide error. This runs the interpreter with
// that trap caught and reported instead, so a guest program can never take the host down;
// the machine stops with a fault naming the instruction.
#pragma once

struct x86emu_s;

namespace machine {

// Runs the interpreter as x86emu_run(emu, X86EMU_RUN_MAX_INSTR) does. False when it was
// stopped by a host divide trap; the interpreter's state is then that of the dividing
// instruction's start (saved_cs:saved_eip) with its prefixes half decoded, not to be
// run on from.
bool run_catching_divide_trap(x86emu_s* emu);

}  // namespace machine
