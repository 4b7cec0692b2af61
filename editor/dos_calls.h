// Thin helpers for the DOS services the editor calls. Each issues INT 21h and keeps the
// caller's registers. Names go to DOS as ASCIZ texts in the program's name buffers; file
// data moves straight between the file and a block of DOS memory.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/cpu.h"

namespace editor {

struct DosResult {
  bool ok = false;
  uint16_t value = 0;  // AX: a handle, a count, a segment, or the DOS error code
};

inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;

inline constexpr uint8_t kReadOnly = 0;

DosResult dos_open(platform::Cpu& cpu, std::string_view name, uint8_t access);  // 3Dh
DosResult dos_create(platform::Cpu& cpu, std::string_view name);  // 3Ch, normal attributes
DosResult dos_close(platform::Cpu& cpu, uint16_t handle);         // 3Eh
// Up to `count` bytes to or from `at` (3Fh, 40h); the value is the count moved.
DosResult dos_read(platform::Cpu& cpu, uint16_t handle, platform::FarPtr at, uint16_t count);
DosResult dos_write(platform::Cpu& cpu, uint16_t handle, platform::FarPtr at, uint16_t count);
DosResult dos_delete(platform::Cpu& cpu, std::string_view name);  // 41h
// The length of an open file (seek to its end, 42h), the position put back at 0.
bool dos_file_length(platform::Cpu& cpu, uint16_t handle, uint32_t& length);
// Whether a name is taken by a file or directory (43h).
bool dos_name_taken(platform::Cpu& cpu, std::string_view name);
DosResult dos_rename(platform::Cpu& cpu, std::string_view from, std::string_view to);  // 56h
// A block of `paragraphs` (48h): the value is its segment. 49h gives it back.
DosResult dos_allocate(platform::Cpu& cpu, uint16_t paragraphs);
void dos_free(platform::Cpu& cpu, uint16_t segment);
platform::FarPtr dos_get_vector(platform::Cpu& cpu, uint8_t vector);           // 35h
void dos_set_vector(platform::Cpu& cpu, uint8_t vector, platform::FarPtr to);  // 25h
// Under DOS the program ends here; callers return at once in case it does not.
void dos_exit(platform::Cpu& cpu, uint8_t code);  // 4Ch

// The program's command tail (PSP offset 80h), as DOS passed it.
std::string_view command_tail(platform::Cpu& cpu, std::span<char, 128> storage);

}  // namespace editor
