#include "driver/keyboard/int21_handler.h"

#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/core/hook_chain.h"
#include "driver/core/read_dos_date.h"
#include "driver/core/saved_registers.h"
#include "driver/keyboard/hot_key_handlers.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"

namespace driver {

namespace {
constexpr uint8_t kTerminate = 0x00;
constexpr uint8_t kSetDate = 0x2B;
constexpr uint8_t kKeepProcess = 0x31;
constexpr uint16_t kLoadAndExecute = 0x4B00;  // not 4B01h (load only) nor 4B03h (overlay)
constexpr uint8_t kTerminateWithCode = 0x4C;

bool starts_or_ends_program(const platform::Cpu& cpu) {
  const uint8_t function = cpu.ah();
  return function == kTerminate || function == kKeepProcess || function == kTerminateWithCode ||
         cpu.ax == kLoadAndExecute;
}

// DOS sets the date first; the redraw asks DOS for it only after that call returned,
// so DOS is never entered twice. The caller gets DOS's registers (AL 00h or FFh) and,
// through the interrupt return, its own flags.
void set_date(platform::Cpu& cpu) {
  call_previous(cpu, common::Hook::kDos);
  SavedRegisters as_dos_returned(cpu);
  read_dos_date(cpu);
  check_status_line(cpu);
  draw_date(cpu);
  check_status_line(cpu);
  draw_time(cpu);
}

void back_to_latin(platform::Cpu& cpu) {
  {
    SavedRegisters saved(cpu);
    if (driver_block(cpu).get(common::field::kbd_flags_b) & common::kCyrillicOn) {
      cyrillic_switch_key(cpu, kHkTap);
      check_status_line(cpu);
      draw_lock_fields(cpu);
      draw_printer_field(cpu);
    }
  }
  pass_on(cpu, common::Hook::kDos);
}
}  // namespace

void int21_handler(platform::Cpu& cpu) {
  if (cpu.ah() == kSetDate) {
    set_date(cpu);
  } else if (starts_or_ends_program(cpu)) {
    back_to_latin(cpu);
  } else {
    pass_on(cpu, common::Hook::kDos);
  }
}

}  // namespace driver
