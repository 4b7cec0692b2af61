// Program segment prefixes and their job file tables (handle -> system file table slot).
#pragma once

#include <cstdint>
#include <optional>

#include "machine/dos/dos_layout.h"
#include "machine/memory.h"

namespace machine {

class Dos;

struct PspSetup {
  uint16_t segment = 0;
  uint16_t memory_top = 0;
  uint16_t parent = 0;
  uint16_t environment = 0;
  platform::FarPtr terminate, ctrl_break, critical;  // INT 22h-24h to restore at the end
};

// A fresh PSP: INT 20h, the dispatcher call, an empty 20-handle table, no tail.
void write_psp(Memory& memory, const PspSetup& setup);
ProgramSegmentPrefix load_psp(const Memory& memory, uint16_t segment);

// Handles of a process, through the table that its PSP points at.
std::optional<int> handle_slot(Dos& dos, uint16_t psp, uint16_t handle);
std::optional<uint16_t> free_handle(Dos& dos, uint16_t psp);
void set_handle(Dos& dos, uint16_t psp, uint16_t handle, uint8_t slot);
// Closes one handle; false for a handle that is not open.
bool close_handle(Dos& dos, uint16_t psp, uint16_t handle);
// The child gets every inheritable handle of the parent, as DOS duplicates the table.
void inherit_handles(Dos& dos, uint16_t parent, uint16_t child);
void close_all_handles(Dos& dos, uint16_t psp);

}  // namespace machine
