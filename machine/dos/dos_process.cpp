// Running and ending programs; INT 21h functions 00h, 31h, 4Ch, 4Dh, 51h, 62h.
#include <algorithm>
#include <string>

#include "machine/dos/dos_call.h"
#include "machine/dos/memory_arena.h"
#include "machine/dos/process.h"
#include "machine/dos/psp.h"
#include "machine/fault.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"
#include "machine/machine_routines.h"

namespace machine {

namespace {
void set_vector(Memory& memory, uint8_t vector, platform::FarPtr target) {
  memory.poke16(vector * 4u, target.offset);
  memory.poke16(vector * 4u + 2, target.segment);
}

// What DOS does for every program that ends: INT 22h-24h come back from its PSP and,
// unless it stays resident, its handles, FCB files and memory go.
void release_process(Dos& dos, uint16_t psp, uint8_t type) {
  Memory& memory = dos.machine().memory();
  ProgramSegmentPrefix p = load_psp(memory, psp);
  set_vector(memory, 0x22, p.terminate);
  set_vector(memory, 0x23, p.ctrl_break);
  set_vector(memory, 0x24, p.critical);
  if (type != kExitResident) {
    close_all_handles(dos, psp);
    dos.release_fcb_files(psp);
    dos.arena().release_owned_by(psp);
  }
}

// Programs that 4B01h loaded for `parent` and that never ended go with it (a debugger
// quit with its program still loaded): their handles and memory are freed.
void release_loaded_children(Dos& dos, uint16_t parent) {
  std::vector<LoadedProgram>& loaded = dos.loaded();
  for (std::size_t i = loaded.size(); i-- > 0;) {
    if (loaded[i].parent != parent) continue;
    const uint16_t psp = loaded[i].psp;
    loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(i));
    release_loaded_children(dos, psp);
    close_all_handles(dos, psp);
    dos.release_fcb_files(psp);
    dos.arena().release_owned_by(psp);
  }
}

// Makes a program the current one for as long as it runs and cleans up after it however
// it ends: normally, by a termination from any depth, or by a machine fault or stop.
class ProgramScope {
 public:
  ProgramScope(Dos& dos, uint16_t psp)
      : dos_(dos), psp_(psp), in_dos_(dos.machine().memory().peek(in_dos_address())) {
    // The program runs outside the exec call that started it, as far as InDOS tells.
    dos.machine().memory().write(in_dos_address(), 0);
    RunningProgram p{psp, dos.current_psp(), dos.dta()};
    dos_.running().push_back(p);
    dos_.set_current_psp(psp);
    dos_.set_dta({psp, 0x0080});
  }
  ProgramScope(const ProgramScope&) = delete;
  ProgramScope& operator=(const ProgramScope&) = delete;

  void ended(uint8_t code, uint8_t type) {
    code_ = code;
    type_ = type;
  }

  ~ProgramScope() {
    Memory& memory = dos_.machine().memory();
    release_loaded_children(dos_, psp_);
    release_process(dos_, psp_, type_);
    RunningProgram p = dos_.running().back();
    dos_.running().pop_back();
    dos_.set_current_psp(p.parent);
    dos_.set_dta(p.parent_dta);
    dos_.set_exit_status(static_cast<uint16_t>(type_ << 8 | code_));
    memory.write(in_dos_address(), in_dos_);
  }

 private:
  Dos& dos_;
  uint16_t psp_;
  uint8_t code_ = 0;
  uint8_t type_ = kExitNormal;
  uint8_t in_dos_;

  static uint32_t in_dos_address() { return linear(kKernelDataSegment, kInDosOffset); }
};

void terminate(DosCall& c) {
  terminate_program(c.cpu, 0, kExitNormal);
}  // 00h

[[noreturn]] void keep_resident(platform::Cpu& cpu, uint16_t paragraphs, uint8_t code) {
  Dos& dos = machine_of(cpu).dos();
  // More than the block can grow to: the failed resize leaves it with all it can reach.
  dos.arena().resize(dos.current_psp(), std::max(paragraphs, kMinResidentParagraphs));
  terminate_program(cpu, code, kExitResident);
}

void keep_process(DosCall& c) {  // 31h: DX paragraphs
  keep_resident(c.cpu, c.cpu.dx, c.cpu.al());
}

void exit_program(DosCall& c) {
  terminate_program(c.cpu, c.cpu.al(), kExitNormal);
}  // 4Ch

void exit_status(DosCall& c) {  // 4Dh: read once, then it is cleared
  c.cpu.ax = c.dos.exit_status();
  c.dos.set_exit_status(0);
  c.succeed();
}

void current_psp(DosCall& c) {
  c.cpu.bx = c.dos.current_psp();
}  // 51h, 62h

// 50h: a resident program makes itself current while it works (its handles, its DTA's
// owner), and then its host again. What ends a program stays the program that runs.
void set_psp(DosCall& c) {
  c.dos.set_current_psp(c.cpu.bx);
}
}  // namespace

// INT 27h: DX is the first byte past what stays, counted from the PSP.
void dos_keep_resident_interrupt(platform::Cpu& cpu) {
  try {
    keep_resident(cpu, static_cast<uint16_t>((uint32_t{cpu.dx} + 15) / 16), 0);
  } catch (const LoadedProgramEnded& ended) {
    resume_parent(cpu, ended);
  }
}

void terminate_program(platform::Cpu& cpu, uint8_t code, uint8_t type) {
  Dos& dos = machine_of(cpu).dos();
  std::vector<LoadedProgram>& loaded = dos.loaded();
  auto it = std::find_if(loaded.begin(), loaded.end(),
                         [&](const LoadedProgram& p) { return p.psp == dos.current_psp(); });
  if (it != loaded.end()) {  // a program its parent started itself
    const LoadedProgram ended = *it;
    loaded.erase(it);
    release_loaded_children(dos, ended.psp);
    release_process(dos, ended.psp, type);
    Memory& memory = dos.machine().memory();
    const ProgramSegmentPrefix child = load_psp(memory, ended.psp);
    const uint16_t parent = child.parent_psp;
    dos.set_current_psp(parent);
    dos.set_dta(ended.parent_dta);
    dos.set_exit_status(static_cast<uint16_t>(type << 8 | code));
    // The parent goes on as from its last INT 21h, with that call's frame taken off.
    const platform::FarPtr frame = load_psp(memory, parent).saved_stack;
    LoadedProgramEnded resume{child.terminate, frame, cpu.flags};
    if (frame.segment != 0 || frame.offset != 0) {
      resume.flags = memory.peek16(linear(frame.segment, static_cast<uint16_t>(frame.offset + 4)));
      resume.stack.offset = static_cast<uint16_t>(frame.offset + 6);
    } else {
      resume.stack = {cpu.ss, cpu.sp};
    }
    throw resume;
  }
  if (dos.running().empty()) {
    throw MachineFault("a program ended while no program was running (PSP " +
                       hex4(dos.current_psp()) + ")");
  }
  // The program that runs ends, whichever PSP 50h made current.
  throw ProcessTermination{dos.running().back().psp, code, type};
}

void resume_parent(platform::Cpu& cpu, const LoadedProgramEnded& ended) {
  // The program's own code gets no control back; native code that ended it could not
  // go on, and is not left to try.
  const Memory& memory = machine_of(cpu).memory();
  const platform::FarPtr caller{memory.peek16(linear(cpu.ss, static_cast<uint16_t>(cpu.sp + 2))),
                                memory.peek16(linear(cpu.ss, cpu.sp))};
  if (caller.segment == kNativeReturnPoint.segment && caller.offset == kNativeReturnPoint.offset) {
    throw MachineFault("a program loaded by 4B01h ended inside a native routine");
  }
  cpu.ss = ended.stack.segment;
  cpu.sp = ended.stack.offset;
  cpu.flags = ended.flags;
  machine_cpu(cpu).continuation().kind = MachineCpu::Continuation::Kind::kJump;
  machine_cpu(cpu).continuation().jump = ended.resume;
}

void run_program(Dos& dos, uint16_t psp, const platform::Registers& start) {
  Machine& machine = dos.machine();
  MachineCpu cpu(machine);
  static_cast<platform::Registers&>(cpu) = start;
  ProgramScope scope(dos, psp);
  try {
    machine.execute(cpu);
    scope.ended(0, kExitNormal);  // the entry routine returned
  } catch (const ProcessTermination& t) {
    if (t.psp != psp) throw;
    scope.ended(t.code, t.type);
  }
}

void add_process_functions(DosFunctionTable& t) {
  t[0x00] = terminate;
  t[0x31] = keep_process;
  t[0x4C] = exit_program;
  t[0x4D] = exit_status;
  t[0x50] = set_psp;
  t[0x51] = current_psp;
  t[0x62] = current_psp;
  add_exec_function(t);
  add_new_psp_functions(t);
}

}  // namespace machine
