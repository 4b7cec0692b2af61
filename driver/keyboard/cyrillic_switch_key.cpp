// CYRILLIC SWITCH: Latin (plain or national) to Cyrillic on cyrillic_table and back.
// latin_off is left alone, so the way back lands on the Latin kind that was in force.
#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/keyboard/beep_request.h"
#include "driver/keyboard/hot_key_handlers.h"

namespace driver {

void cyrillic_switch_key(platform::Cpu& cpu, HotKeyEvent event) {
  namespace f = common::field;
  if (event != kHkTap) return;
  common::ResidentBlock block = driver_block(cpu);
  const uint8_t before =
      cpu.atomic8(cpu.cs, f::kbd_flags_b.offset, platform::AtomicOp::kXor, common::kCyrillicOn);
  const bool cyrillic_now = (before & common::kCyrillicOn) == 0;
  block.set(f::active_table, cyrillic_now ? block.get(f::cyrillic_table) : common::kLayoutTable3);
  request_beep(cpu, cyrillic_now ? kCyrillicOnBeep : kCyrillicOffBeep);
}

}  // namespace driver
