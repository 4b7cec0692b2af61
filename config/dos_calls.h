// The DOS calls the configurator makes: the shared helpers with its own name buffers,
// and reads and writes of its own buffers, through its transfer buffer where DOS cannot
// reach them.
#pragma once

#include <cstdint>
#include <span>

#include "common/program_dos_calls.h"
#include "config/program_layout.h"
#include "platform/cpu.h"

namespace config {

using common::DosResult;  // AX: a handle, a count, or the DOS error code on failure

inline constexpr common::NameBuffers kNameBuffers{kNameOffset, kSecondNameOffset, kNameBytes};

// Reads up to `out.size()` bytes into `out`: directly when DOS can reach it, otherwise
// into the transfer buffer and from there into `out`.
DosResult dos_read(platform::Cpu& cpu, uint16_t handle, std::span<uint8_t> out);        // 3Fh
DosResult dos_write(platform::Cpu& cpu, uint16_t handle, std::span<const uint8_t> in);  // 40h

}  // namespace config
