// Thin helpers for the DOS file and directory services the programs over DOS calls (the
// configurator, the editor, the shell, the driver's start-up) share. Each issues INT 21h
// and keeps the caller's registers. Names go to DOS as ASCIZ texts in the program's own
// name buffers; file data moves straight between the file and a block of memory the
// caller names.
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
inline constexpr uint16_t kPathNotFound = 3;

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
// To the end of an open file (42h AL=2), for appending; the value is the position's low word.
DosResult dos_seek_to_end(platform::Cpu& cpu, uint16_t handle);
// The attributes of a file, directory or device name (43h AL=0): the value is CX.
DosResult dos_attributes(platform::Cpu& cpu, const NameBuffers& names, std::string_view name);
// Whether a name is taken by a file or directory (43h).
bool dos_name_taken(platform::Cpu& cpu, const NameBuffers& names, std::string_view name);
DosResult dos_rename(platform::Cpu& cpu, const NameBuffers& names, std::string_view from,
                     std::string_view to);  // 56h

// What a handle leads to (IOCTL 4400h): the value is the device information word (DX).
inline constexpr uint16_t kDeviceInfoIsDevice = 0x0080;
DosResult dos_device_info(platform::Cpu& cpu, uint16_t handle);
DosResult dos_duplicate(platform::Cpu& cpu, uint16_t handle);  // 45h: the value is the new handle
// 46h: `onto` then leads where `handle` does.
DosResult dos_force_duplicate(platform::Cpu& cpu, uint16_t handle, uint16_t onto);

DosResult dos_make_directory(platform::Cpu& cpu, const NameBuffers& names,
                             std::string_view name);  // 39h
DosResult dos_remove_directory(platform::Cpu& cpu, const NameBuffers& names,
                               std::string_view name);  // 3Ah
DosResult dos_change_directory(platform::Cpu& cpu, const NameBuffers& names,
                               std::string_view name);  // 3Bh
// The default drive's current directory (47h) into the 64 bytes at `into`: ASCIZ,
// without the drive and the first backslash, empty at the root.
DosResult dos_current_directory(platform::Cpu& cpu, platform::FarPtr into);

// Find first and next (4Eh, 4Fh) fill the disk transfer area that 1Ah set last.
void dos_set_transfer_area(platform::Cpu& cpu, platform::FarPtr area);  // 1Ah
DosResult dos_find_first(platform::Cpu& cpu, const NameBuffers& names, std::string_view pattern,
                         uint16_t attributes);
DosResult dos_find_next(platform::Cpu& cpu);

// Runs a program (4B00h) with the exec parameter block at `parameters`; returns when it
// has ended.
DosResult dos_exec(platform::Cpu& cpu, const NameBuffers& names, std::string_view path,
                   platform::FarPtr parameters);
// Under DOS the program ends here; callers return at once in case it does not.
void dos_exit(platform::Cpu& cpu, uint8_t code);  // 4Ch

// The program's command tail (PSP offset 80h), as DOS passed it.
std::string_view command_tail(platform::Cpu& cpu, std::span<char, 128> storage);

}  // namespace common
