// FONT SWITCH: the normal and the alternate soft font of the current height.
#include "driver/core/driver_block.h"
#include "driver/core/font_loader.h"
#include "driver/keyboard/hot_key_handlers.h"

namespace driver {

void font_switch_key(platform::Cpu& cpu, HotKeyEvent event) {
  if (event != kHkTap) return;
  cpu.atomic8(cpu.cs, common::field::mode_flags.offset, platform::AtomicOp::kXor,
              common::kAlternateFont);
  apply_font(cpu);
}

}  // namespace driver
