// How a hook reaches the handler it replaced: the previous vector kept in its
// vector_table entry.
#pragma once

#include "common/data_block_fields.h"
#include "common/vector_table.h"
#include "driver/core/driver_block.h"
#include "platform/cpu.h"

namespace driver {

inline platform::FarPtr previous_handler(platform::Cpu& cpu, common::Hook hook) {
  return driver_block(cpu).get(common::field::vector_previous(common::hook_index(hook)));
}

// PUSHF + CALL FAR: the previous handler runs as a subroutine and returns here.
inline void call_previous(platform::Cpu& cpu, common::Hook hook) {
  cpu.call_interrupt_handler(previous_handler(cpu, hook));
}

// JMP FAR: the previous handler returns straight to our caller with its own results.
inline void pass_on(platform::Cpu& cpu, common::Hook hook) {
  cpu.jump_far_on_return(previous_handler(cpu, hook));
}

}  // namespace driver
