// INT 21h 26h and 55h: a PSP made at a segment the caller chose, as debuggers and
// program loaders of their own make one for the program they set up.
#include <algorithm>
#include <optional>
#include <vector>

#include "machine/dos/dos_call.h"
#include "machine/dos/psp.h"
#include "machine/machine.h"

namespace machine {

namespace {
platform::FarPtr vector_of(const Memory& memory, uint8_t vector) {
  return {memory.peek16(vector * 4u + 2), memory.peek16(vector * 4u)};
}

// The first segment past the memory block that holds `segment`, if one does.
std::optional<uint16_t> end_of_block_holding(Dos& dos, uint16_t segment) {
  auto blocks = dos.arena().walk();
  if (!blocks) return std::nullopt;
  for (const ArenaBlock& b : *blocks) {
    const uint32_t end = uint32_t{b.segment()} + b.header.size;
    if (segment >= b.segment() && segment < end) return static_cast<uint16_t>(end);
  }
  return std::nullopt;
}

// A fresh PSP at `segment` for a program of the current one: INT 22h-24h as the vectors
// are now, the current program's environment, and its inheritable handles. The program
// it is for is one its maker starts itself: it ends as a program 4B01h loaded ends.
void make_psp(DosCall& c, uint16_t segment, uint16_t memory_top, uint16_t parent) {
  Memory& memory = c.machine.memory();
  std::vector<LoadedProgram>& loaded = c.dos.loaded();
  auto again = std::find_if(loaded.begin(), loaded.end(),
                            [&](const LoadedProgram& p) { return p.psp == segment; });
  if (again != loaded.end()) {  // made there before: that PSP's handles go first
    close_all_handles(c.dos, segment);
    loaded.erase(again);
  }
  loaded.push_back({segment, c.dos.current_psp(), c.dos.dta()});
  const ProgramSegmentPrefix current = load_psp(memory, c.dos.current_psp());
  PspSetup setup;
  setup.segment = segment;
  setup.memory_top = memory_top;
  setup.parent = parent;
  setup.environment = current.environment;
  setup.terminate = vector_of(memory, 0x22);
  setup.ctrl_break = vector_of(memory, 0x23);
  setup.critical = vector_of(memory, 0x24);
  write_psp(memory, setup);
  inherit_handles(c.dos, c.dos.current_psp(), segment);
}

// 26h: DX the segment. The new PSP is the current one's copy, its memory top the end of
// the memory block it lies in (the current program's top outside any block), its parent
// the current program; the current PSP stays current.
void create_psp(DosCall& c) {
  const uint16_t segment = c.cpu.dx;
  Memory& memory = c.machine.memory();
  const ProgramSegmentPrefix current = load_psp(memory, c.dos.current_psp());
  uint16_t top = current.memory_top;
  if (auto end = end_of_block_holding(c.dos, segment)) top = *end;
  make_psp(c, segment, top, c.dos.current_psp());
  // The rest is the current program's: its command tail and FCBs among it.
  const uint32_t from = linear(c.dos.current_psp(), PSP_OFFSET(fcb1));
  const uint32_t to = linear(segment, PSP_OFFSET(fcb1));
  for (uint32_t i = 0; i < 0x100u - PSP_OFFSET(fcb1); ++i) {
    memory.write(to + i, memory.peek(from + i));
  }
}

// 55h: DX the segment, SI its memory top. A child of the current program, which
// becomes the current one.
void create_child_psp(DosCall& c) {
  make_psp(c, c.cpu.dx, c.cpu.si, c.dos.current_psp());
  c.dos.set_current_psp(c.cpu.dx);
  c.succeed();
}
}  // namespace

void add_new_psp_functions(DosFunctionTable& t) {
  t[0x26] = create_psp;
  t[0x55] = create_child_psp;
}

}  // namespace machine
