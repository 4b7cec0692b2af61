// Thin helpers for the DOS services beyond files that the programs over DOS calls share:
// memory blocks, the console, the clock and what DOS tells about itself. Each issues
// INT 21h and keeps the caller's registers.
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

// AH=4Dh: AL the code the last child ended with, AH how it ended (1: Ctrl-C).
uint16_t dos_exit_status(platform::Cpu& cpu);
// DOS's list of lists (52h): ES:BX.
platform::FarPtr dos_list_of_lists(platform::Cpu& cpu);

struct DosVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
};
DosVersion dos_version(platform::Cpu& cpu);  // 30h

// A key from standard input without echo and without a Ctrl-C check (07h); an extended
// key comes as 0, then its scan code.
uint8_t dos_read_key_silently(platform::Cpu& cpu);
// Buffered line input (0Ah) into the buffer at `buffer`: its first byte the room, the
// second the count DOS typed, then the text and its CR.
void dos_read_line(platform::Cpu& cpu, platform::FarPtr buffer);

DosDate dos_get_date(platform::Cpu& cpu);                    // 2Ah
bool dos_set_date(platform::Cpu& cpu, const DosDate& date);  // 2Bh: false when DOS refuses it
DosTime dos_get_time(platform::Cpu& cpu);                    // 2Ch
bool dos_set_time(platform::Cpu& cpu, const DosTime& time);  // 2Dh: false when DOS refuses it

// Free space on a drive (36h).
struct DiskSpace {
  bool valid = false;  // false for a drive DOS does not have
  uint32_t free_bytes = 0;
  uint32_t total_bytes = 0;
};
inline constexpr uint8_t kDefaultDrive = 0;
DiskSpace dos_disk_space(platform::Cpu& cpu, uint8_t drive);  // 1 = A:, 0 the default

}  // namespace common
