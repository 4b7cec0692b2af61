// Printer disable: cuts the printer off or on again; the indicator shows the new state.
#include "driver/core/driver_block.h"
#include "driver/keyboard/hot_key_handlers.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"

namespace driver {

void printer_key(platform::Cpu& cpu, HotKeyEvent event) {
  if (event != kHkTap) return;
  cpu.atomic8(cpu.cs, common::field::mode_flags.offset, platform::AtomicOp::kXor,
              common::kPrinterCutOff);
  check_status_line(cpu);
  draw_printer_field(cpu);
}

}  // namespace driver
