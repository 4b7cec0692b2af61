// Moving data of open files and devices. File data goes through INT 13h: the sectors
// touched are read into DOS's sector buffer in simulated memory (and written back from
// it), then copied to or from the caller's buffer.
#pragma once

#include <cstdint>
#include <span>

#include "platform/cpu.h"

namespace machine {

class Dos;

struct TransferResult {
  uint16_t error = 0;  // a DosError
  uint16_t count = 0;  // bytes moved
};

// At the file's position, which advances by what was moved.
TransferResult read_open_file(platform::Cpu& cpu, Dos& dos, int slot, platform::FarPtr to,
                              uint16_t count);
// A count of 0 sets the file's size to its position, as DOS does.
TransferResult write_open_file(platform::Cpu& cpu, Dos& dos, int slot, platform::FarPtr from,
                               uint16_t count);
// File bytes at `position` into a host buffer (the loader's read); false on a disk error.
bool read_file_bytes(platform::Cpu& cpu, Dos& dos, int slot, uint32_t position,
                     std::span<uint8_t> out);

}  // namespace machine
