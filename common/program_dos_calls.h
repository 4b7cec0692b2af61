// Thin helpers for the DOS file services the programs over DOS calls (the configurator,
// the editor) share. Each issues INT 21h and keeps the caller's registers. Names go to
// DOS as ASCIZ texts in the program's own name buffers; file data moves straight between
// the file and a block of memory the caller names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/dos_calls.h"
#include "platform/cpu.h"

namespace common {

// Where a program keeps the two buffers DOS takes names from, as offsets in its CS.
struct NameBuffers {
  uint16_t first = 0;
  uint16_t second = 0;  // a rename's target
  uint16_t bytes = 0;   // the size of each, its NUL included
};

// DOS's error codes the programs tell apart.
inline constexpr uint16_t kFileNotFound = 2;

// Access modes of 3Dh.
inline constexpr uint8_t kReadOnly = 0;
inline constexpr uint8_t kReadWrite = 2;

DosResult dos_open(platform::Cpu& cpu, const NameBuffers& names, std::string_view name,
                   uint8_t access);  // 3Dh
// 3Ch, normal attributes.
DosResult dos_create(platform::Cpu& cpu, const NameBuffers& names, std::string_view name);
DosResult dos_close(platform::Cpu& cpu, uint16_t handle);  // 3Eh
// Up to `count` bytes to or from `at` (3Fh, 40h); the value is the count moved.
DosResult dos_read(platform::Cpu& cpu, uint16_t handle, platform::FarPtr at, uint16_t count);
DosResult dos_write(platform::Cpu& cpu, uint16_t handle, platform::FarPtr at, uint16_t count);
DosResult dos_delete(platform::Cpu& cpu, const NameBuffers& names, std::string_view name);  // 41h
// The length of an open file (seek to its end, 42h), the position put back at 0.
std::optional<uint32_t> dos_file_length(platform::Cpu& cpu, uint16_t handle);
// Whether a name is taken by a file or directory (43h).
bool dos_name_taken(platform::Cpu& cpu, const NameBuffers& names, std::string_view name);
DosResult dos_rename(platform::Cpu& cpu, const NameBuffers& names, std::string_view from,
                     std::string_view to);  // 56h
// Under DOS the program ends here; callers return at once in case it does not.
void dos_exit(platform::Cpu& cpu, uint8_t code);  // 4Ch

// The program's command tail (PSP offset 80h), as DOS passed it.
std::string_view command_tail(platform::Cpu& cpu, std::span<char, 128> storage);

}  // namespace common
