// The C++ half of the doors: a routine started from a thunk gets the interrupted
// registers as its register file, and what it leaves in it goes back to the caller.
#include <cstdint>

#include "platform/real/real_cpu.h"
#include "platform/real/real_frame.h"
#include "platform/real/real_program.h"

namespace platform::real {

namespace {
uint16_t low(uint32_t r) {
  return static_cast<uint16_t>(r);
}
// Handlers see 16-bit registers, but the interrupted code may be using the upper halves, so these
// survive: 0x12345678 with 0xABCD becomes 0x1234ABCD.
uint32_t with_low(uint32_t r, uint16_t value) {
  return (r & 0xFFFF0000U) | value;
}

// A request made through the Cpu wins over the routine's own kind of return. A jump needs two
// kinds because its target takes the place of the saved flags, leaving the kind to say whether
// interrupts go back on.
uint16_t exit_kind(const RealCpu& cpu, StubReturn own) {
  switch (cpu.exit()) {
    case RealCpu::Exit::kJump:
      return cpu.interrupts_enabled() ? REAL_EXIT_JUMP_STI : REAL_EXIT_JUMP;
    case RealCpu::Exit::kRetf:
      return REAL_EXIT_RETF;
    case RealCpu::Exit::kRetf2:
      return REAL_EXIT_RETF2;
    case RealCpu::Exit::kStubReturn:
      break;
  }
  switch (own) {
    case StubReturn::kRetf:
      return REAL_EXIT_RETF;
    case StubReturn::kRetf2:
      return REAL_EXIT_RETF2;
    case StubReturn::kIret:
      break;
  }
  return REAL_EXIT_IRET;
}
}  // namespace

}  // namespace platform::real

using platform::real::EntryFrame;
using platform::real::RealCpu;

// The frame lies on the program's stack, while AX, DS, the routine index and the flags lie on the
// caller's, hence the reads through caller_ss:caller_sp. The routine's changes to CS, IP, SS and
// SP are not carried back.
extern "C" [[gnu::regparm(1)]] void real_dispatch(EntryFrame* frame) {
  using namespace platform::real;
  RealCpu cpu;
  const uint16_t ss = frame->caller_ss;
  const uint16_t sp = frame->caller_sp;
  cpu.ax = cpu.read16(ss, static_cast<uint16_t>(sp + kCallerEaxOffset));
  cpu.ds = cpu.read16(ss, static_cast<uint16_t>(sp + kCallerDsOffset));
  const uint16_t routine = cpu.read16(ss, static_cast<uint16_t>(sp + kCallerRoutineOffset));
  cpu.flags = cpu.read16(ss, static_cast<uint16_t>(sp + kCallerFlagsOffset));
  cpu.bx = low(frame->ebx);
  cpu.cx = low(frame->ecx);
  cpu.dx = low(frame->edx);
  cpu.si = low(frame->esi);
  cpu.di = low(frame->edi);
  cpu.bp = low(frame->ebp);
  cpu.es = frame->es;
  cpu.ss = ss;
  // Skips the entry's own ten bytes, so that SS:SP points at what the caller pushed.
  cpu.sp = static_cast<uint16_t>(sp + kCallerWords);
  cpu.cs = real_image_segment;  // what the program's own layout is addressed by
  // Thunks are 8 bytes apart: routine 3 starts at real_thunks + 24.
  cpu.ip = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(real_thunks) + 8 * routine);

  const RealProgram program = this_program();
  if (routine < program.routines.size() && program.routines[routine]) {
    if (cpu.interrupts_enabled()) cpu.sti();
    program.routines[routine](cpu);
  }
  // An unknown or null routine runs nothing but still leaves through a regular exit.
  const platform::StubReturn own =
      routine < program.returns.size() ? program.returns[routine] : platform::StubReturn::kIret;

  // Interrupts stay off from here to the last instruction of the exit.
  const bool interrupts_were_on = cpu.interrupts_enabled();
  cpu.cli();
  // cli() also cleared the flag in the register file. It must be back before exit_kind looks at it
  // and before the flags are stored.
  if (interrupts_were_on) cpu.flags |= platform::kInterruptFlag;
  frame->ebx = with_low(frame->ebx, cpu.bx);
  frame->ecx = with_low(frame->ecx, cpu.cx);
  frame->edx = with_low(frame->edx, cpu.dx);
  frame->esi = with_low(frame->esi, cpu.si);
  frame->edi = with_low(frame->edi, cpu.di);
  frame->ebp = with_low(frame->ebp, cpu.bp);
  frame->es = cpu.es;
  cpu.write16(ss, static_cast<uint16_t>(sp + kCallerEaxOffset), cpu.ax);
  cpu.write16(ss, static_cast<uint16_t>(sp + kCallerDsOffset), cpu.ds);
  const uint16_t kind = exit_kind(cpu, own);
  if (kind == REAL_EXIT_JUMP || kind == REAL_EXIT_JUMP_STI) {
    // These two words now form the far address to jump to, offset first.
    cpu.write16(ss, static_cast<uint16_t>(sp + kCallerRoutineOffset), cpu.jump_target().offset);
    cpu.write16(ss, static_cast<uint16_t>(sp + kCallerFlagsOffset), cpu.jump_target().segment);
  } else {
    cpu.write16(ss, static_cast<uint16_t>(sp + kCallerFlagsOffset), cpu.flags);
  }
  // One variable serves every entry, so it is set with interrupts off: a nested routine would
  // overwrite it.
  real_exit_kind = kind;
}

// Runs routine 0 with DS and ES on the PSP. The register file is dropped afterwards, and so is any
// exit the routine asked for.
extern "C" [[gnu::regparm(1)]] void real_run_program(uint32_t psp) {
  using namespace platform::real;
  RealCpu cpu;
  cpu.ds = cpu.es = static_cast<uint16_t>(psp);
  cpu.cs = real_image_segment;
  cpu.ss = real_self_segment;
  uint16_t flags;
  uint16_t sp;
  asm volatile("pushfw\n\tpopw %w0\n\tmovw %%sp, %w1" : "=r"(flags), "=r"(sp));
  cpu.flags = flags;
  cpu.sp = sp;
  const RealProgram program = this_program();
  if (!program.routines.empty() && program.routines[0]) program.routines[0](cpu);
}
