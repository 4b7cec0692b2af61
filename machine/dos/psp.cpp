/*
 * Builds program segment prefixes in simulated memory and manages the handles of a process. Each
 * handle function reads the PSP again and goes through the table pointer and count found there, so
 * a table that was moved or resized is followed. A table entry holds a slot number of the system
 * file table, whose reference counts track how many entries share a file.
 */
#include "machine/dos/psp.h"

#include <algorithm>

#include "machine/dos/dos.h"
#include "machine/machine.h"

namespace machine {

namespace {
struct HandleTable {
  platform::FarPtr at;
  uint16_t count = 0;
};

HandleTable table_of(const Memory& memory, uint16_t psp) {
  ProgramSegmentPrefix p = load_psp(memory, psp);
  return {p.handle_table, p.handle_count};
}

// The offset wraps within its segment, as a 16-bit pointer does: offset FFFFh plus handle 1 is
// offset 0.
uint32_t entry_address(const HandleTable& t, uint16_t handle) {
  return linear(t.at.segment, static_cast<uint16_t>(t.at.offset + handle));
}
}  // namespace

void write_psp(Memory& memory, const PspSetup& s) {
  ProgramSegmentPrefix p{};
  p.int20[0] = 0xCD;
  p.int20[1] = 0x20;
  p.memory_top = s.memory_top;
  // CALL FAR to the CP/M entry, as DOS writes it (programs of today never use it).
  const uint8_t cpm[5] = {0x9A, 0xF0, 0xFE, 0x1D, 0xF0};
  std::copy(std::begin(cpm), std::end(cpm), p.cpm_call);
  p.terminate = s.terminate;
  p.ctrl_break = s.ctrl_break;
  p.critical = s.critical;
  p.parent_psp = s.parent;
  std::fill(std::begin(p.handles), std::end(p.handles), kUnusedHandle);
  p.environment = s.environment;
  p.handle_count = kJftSize;
  // The table starts out as the PSP's own array, with the segment of this PSP.
  p.handle_table = platform::FarPtr{s.segment, PSP_OFFSET(handles)};
  p.previous_psp = platform::FarPtr{0xFFFF, 0xFFFF};
  p.dos_version = kDosVersion;
  p.dispatcher[0] = 0xCD;
  p.dispatcher[1] = 0x21;
  p.dispatcher[2] = 0xCB;
  // Byte 0 of each FCB stays zero; the eleven name and extension characters after it become
  // blanks.
  std::fill(std::begin(p.fcb1) + 1, std::begin(p.fcb1) + 12, ' ');
  std::fill(std::begin(p.fcb2) + 1, std::begin(p.fcb2) + 12, ' ');
  p.tail[0] = 0x0D;
  store_struct(memory, linear(s.segment, 0), p);
}

ProgramSegmentPrefix load_psp(const Memory& memory, uint16_t segment) {
  return load_struct<ProgramSegmentPrefix>(memory, linear(segment, 0));
}

std::optional<int> handle_slot(Dos& dos, uint16_t psp, uint16_t handle) {
  Memory& memory = dos.machine().memory();
  HandleTable t = table_of(memory, psp);
  if (handle >= t.count) return std::nullopt;
  uint8_t slot = memory.peek(entry_address(t, handle));
  // The entry comes from memory that programs can write, so its range is tested before it indexes
  // the file table.
  if (slot >= FileTable::kSlots || !dos.files()[slot].in_use()) return std::nullopt;
  return slot;
}

std::optional<uint16_t> free_handle(Dos& dos, uint16_t psp) {
  Memory& memory = dos.machine().memory();
  HandleTable t = table_of(memory, psp);
  for (uint16_t h = 0; h < t.count; ++h) {
    // Only the unused mark counts as free; an entry naming a slot no longer in use is skipped,
    // although handle_slot reports it as not open.
    if (memory.peek(entry_address(t, h)) == kUnusedHandle) return h;
  }
  return std::nullopt;
}

void set_handle(Dos& dos, uint16_t psp, uint16_t handle, uint8_t slot) {
  Memory& memory = dos.machine().memory();
  HandleTable t = table_of(memory, psp);
  if (handle < t.count) memory.write(entry_address(t, handle), slot);
}

bool close_handle(Dos& dos, uint16_t psp, uint16_t handle) {
  auto slot = handle_slot(dos, psp, handle);
  if (!slot) return false;
  set_handle(dos, psp, handle, kUnusedHandle);
  dos.release_file(*slot);
  return true;
}

// The child's PSP must be written first, because set_handle finds the table through it. A parent
// with 50 handles passes on at most its first 20, under the same numbers.
void inherit_handles(Dos& dos, uint16_t parent, uint16_t child) {
  HandleTable from = table_of(dos.machine().memory(), parent);
  for (uint16_t h = 0; h < std::min<uint16_t>(from.count, kJftSize); ++h) {
    auto slot = handle_slot(dos, parent, h);
    if (!slot || dos.files()[*slot].no_inherit) continue;
    // The child's entry is one more user of the slot, so closing it later leaves the parent's file
    // open.
    ++dos.files()[*slot].references;
    set_handle(dos, child, h, static_cast<uint8_t>(*slot));
  }
}

void close_all_handles(Dos& dos, uint16_t psp) {
  HandleTable t = table_of(dos.machine().memory(), psp);
  // Entries that are not open need no test here: close_handle returns false and changes nothing.
  for (uint16_t h = 0; h < t.count; ++h) close_handle(dos, psp, h);
}

}  // namespace machine
