// The driver's own data block: at offset 0 of the segment its routines run in.
#pragma once

#include "common/data_block_view.h"
#include "platform/cpu.h"

namespace driver {

// A routine of the driver finds its segment in CS, as real code would.
inline common::ResidentBlock driver_block(platform::Cpu& cpu) {
  return common::ResidentBlock(common::CpuByteStore(cpu, cpu.cs));
}

}  // namespace driver
