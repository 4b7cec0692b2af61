// Thin helpers for the DOS services the configurator calls. Each issues INT 21h with the
// registers it names and keeps the caller's registers. Names go to DOS as ASCIZ texts in
// the program's name buffers; file data passes through its transfer buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/dos_calls.h"
#include "platform/cpu.h"

namespace config {

enum class NameSlot { kFirst, kSecond };

using common::DosResult;  // AX: a handle, a count, or the DOS error code on failure

DosResult dos_open(platform::Cpu& cpu, std::string_view name, uint8_t access);  // 3Dh
DosResult dos_create(platform::Cpu& cpu, std::string_view name);  // 3Ch, normal attributes
DosResult dos_close(platform::Cpu& cpu, uint16_t handle);         // 3Eh
// Reads up to `count` bytes into the transfer buffer and from there into `out`.
DosResult dos_read(platform::Cpu& cpu, uint16_t handle, std::span<uint8_t> out);        // 3Fh
DosResult dos_write(platform::Cpu& cpu, uint16_t handle, std::span<const uint8_t> in);  // 40h
DosResult dos_delete(platform::Cpu& cpu, std::string_view name);                        // 41h
// The length of an open file (seek to its end, 42h), the position put back at 0.
std::optional<uint32_t> dos_file_length(platform::Cpu& cpu, uint16_t handle);
// Whether a name is taken by a file or directory (43h).
bool dos_name_taken(platform::Cpu& cpu, std::string_view name);
DosResult dos_rename(platform::Cpu& cpu, std::string_view from, std::string_view to);  // 56h
// Under DOS the program ends here; callers return at once in case it does not.
void dos_exit(platform::Cpu& cpu, uint8_t code);  // 4Ch

// The program's command tail (PSP offset 80h), as DOS passed it.
std::string_view command_tail(platform::Cpu& cpu, std::span<char, 128> storage);

}  // namespace config
