// Thin helpers for the DOS services beyond files and the clock that the programs over DOS
// calls share (the driver's start-up among them): memory blocks, the console, interrupt
// vectors and what DOS tells about itself and the running program. Each issues INT 21h
// and keeps the caller's registers.
#pragma once

#include <cstdint>

#include "common/dos_calls.h"
#include "platform/cpu.h"

namespace common {

// A block of `paragraphs` (48h): the value is its segment.
DosResult dos_allocate(platform::Cpu& cpu, uint16_t paragraphs);
void dos_free(platform::Cpu& cpu, uint16_t segment);  // 49h
// 4Ah: the block at `segment` grows or shrinks to `paragraphs`.
DosResult dos_resize(platform::Cpu& cpu, uint16_t segment, uint16_t paragraphs);

// The running program's PSP segment (51h).
uint16_t dos_get_psp(platform::Cpu& cpu);
// AH=4Dh: AL the code the last child ended with, AH how it ended (1: Ctrl-C).
uint16_t dos_exit_status(platform::Cpu& cpu);
// DOS's list of lists (52h): ES:BX.
platform::FarPtr dos_list_of_lists(platform::Cpu& cpu);

struct DosVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
};
DosVersion dos_version(platform::Cpu& cpu);  // 30h

platform::FarPtr dos_get_vector(platform::Cpu& cpu, uint8_t vector);                // 35h
void dos_set_vector(platform::Cpu& cpu, uint8_t vector, platform::FarPtr handler);  // 25h

// A key from standard input without echo and without a Ctrl-C check (07h); an extended
// key comes as 0, then its scan code.
uint8_t dos_read_key_silently(platform::Cpu& cpu);
// Buffered line input (0Ah) into the buffer at `buffer`: its first byte the room, the
// second the count DOS typed, then the text and its CR.
void dos_read_line(platform::Cpu& cpu, platform::FarPtr buffer);
// The text at `text`, up to its "$", to standard output (09h).
void dos_display_string(platform::Cpu& cpu, platform::FarPtr text);

// Free space on a drive (36h).
struct DiskSpace {
  bool valid = false;  // false for a drive DOS does not have
  uint32_t free_bytes = 0;
  uint32_t total_bytes = 0;
};
inline constexpr uint8_t kDefaultDrive = 0;
DiskSpace dos_disk_space(platform::Cpu& cpu, uint8_t drive);  // 1 = A:, 0 the default

}  // namespace common
