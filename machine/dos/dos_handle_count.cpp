// INT 21h function 67h: a program's handle table made larger than the 20 handles its PSP
// holds (or brought back into the PSP). A larger table is a memory block of the
// program's, found through the PSP's table pointer and size as DOS keeps them.
#include <algorithm>
#include <vector>

#include "machine/dos/dos_call.h"
#include "machine/dos/psp.h"
#include "machine/machine.h"

namespace machine {

namespace {
void set_handle_count(DosCall& c) {  // 67h: BX handles
  Memory& memory = c.machine.memory();
  const uint16_t psp = c.dos.current_psp();
  const ProgramSegmentPrefix p = load_psp(memory, psp);
  const platform::FarPtr old_table = p.handle_table;
  const uint16_t old_count = p.handle_count;
  const uint16_t wanted = std::max<uint16_t>(c.cpu.bx, kJftSize);
  // Handles past the new end must not be open.
  for (uint16_t h = wanted; h < old_count; ++h) {
    if (handle_slot(c.dos, psp, h)) return c.fail(kErrorTooManyOpenFiles);
  }
  std::vector<uint8_t> entries(wanted, kUnusedHandle);
  for (uint16_t h = 0; h < std::min(old_count, wanted); ++h) {
    entries[h] =
        memory.peek(linear(old_table.segment, static_cast<uint16_t>(old_table.offset + h)));
  }
  platform::FarPtr table{psp, PSP_OFFSET(handles)};
  if (wanted > kJftSize) {
    ArenaResult block = c.dos.arena().allocate(static_cast<uint16_t>((wanted + 15u) / 16), psp);
    if (block.error) return c.fail(kErrorInsufficientMemory);
    table = {block.segment, 0};
  }
  // A block an earlier 67h gave goes back; a table a program placed itself stays its own.
  auto old_block = c.dos.arena().block_of(old_table.segment);
  if (old_table.offset == 0 && old_block && old_block->header.owner == psp) {
    c.dos.arena().release(old_table.segment);
  }
  for (uint16_t h = 0; h < wanted; ++h) {
    memory.write(linear(table.segment, static_cast<uint16_t>(table.offset + h)), entries[h]);
  }
  memory.poke16(linear(psp, PSP_OFFSET(handle_count)), wanted);
  memory.poke16(linear(psp, PSP_OFFSET(handle_table)), table.offset);
  memory.poke16(linear(psp, static_cast<uint16_t>(PSP_OFFSET(handle_table) + 2)), table.segment);
  c.succeed();
}
}  // namespace

void add_handle_count_function(DosFunctionTable& t) {
  t[0x67] = set_handle_count;
}

}  // namespace machine
