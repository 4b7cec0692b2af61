// How full the BIOS keyboard buffer is, read from the BIOS data area without touching
// the machine's time: the front-ends hand typed keys over only while it has room.
#pragma once

#include <cstddef>

#include "machine/memory.h"

namespace frontends {

// Keys the buffer can take before it is full. A buffer whose pointers make no sense (a
// program wrote over them, or the BIOS has not set them up) takes one key at a time.
std::size_t room_in_bios_buffer(const machine::Memory& memory);

}  // namespace frontends
