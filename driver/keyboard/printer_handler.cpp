/*
 * Passes a printer call on or, with the cut-off bit set, answers it here; the count goes up before
 * the indicator is redrawn, since the shade is worked out from it.
 */
#include "driver/keyboard/printer_handler.h"

#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/core/hook_chain.h"
#include "driver/core/saved_registers.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"

namespace driver {

namespace {
// Not busy, acknowledge, selected; no time-out, I/O error or paper out.
constexpr uint8_t kPrinterReady = 0xD0;
}  // namespace

void printer_handler(platform::Cpu& cpu) {
  if (!driver_block(cpu).has_mode(common::kPrinterCutOff)) {
    pass_on(cpu, common::Hook::kPrinter);
    return;
  }
  {
    SavedRegisters saved(cpu);
    check_status_line(cpu);
    cpu.atomic16(cpu.cs, common::field::printer_count.offset, platform::AtomicOp::kInc, 0);
    draw_printer_field(cpu);
  }
  // AH is set after the block has ended, so that restoring the saved registers cannot undo it.
  cpu.set_ah(kPrinterReady);
}

}  // namespace driver
