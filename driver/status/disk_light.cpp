// The disk light: the running INT 13h function's letter at status cell 79 for the
// length of the call, the idle cell after it. It only shows: the disk service gets the
// caller's registers and the caller gets the service's registers and flags.
#include "driver/status/disk_light.h"

#include "driver/core/driver_block.h"
#include "driver/core/hook_chain.h"
#include "driver/core/saved_registers.h"
#include "driver/status/status_cell_map.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_tables.h"

namespace driver {

namespace {
constexpr uint8_t kNoBlink = 0x7F;
constexpr uint8_t kIdleCharacter = 0x00;

// The sector count and every other register play no part.
void light_up(platform::Cpu& cpu, uint8_t function) {
  const uint16_t entry = driver_block(cpu).get(disk_light_cell(function));
  const Cell lit{static_cast<uint8_t>(entry), static_cast<uint8_t>((entry >> 8) & kNoBlink)};
  check_status_line(cpu);
  if (status_visible(cpu)) put_cell_raw(cpu, cells::kDiskLight, lit);
}

void light_off(platform::Cpu& cpu) {
  if (!status_visible(cpu)) return;
  put_cell_raw(cpu, cells::kDiskLight, Cell{kIdleCharacter, status_colour(cpu, kSpaceColour)});
}
}  // namespace

// The stub ends with RETF 2, so the flags the service returned (carry and all) are the
// caller's. A nested disk call from inside the service blanks the cell when it returns,
// though the outer call still runs.
void disk_hook(platform::Cpu& cpu) {
  cpu.sti();
  {
    SavedRegisters keep(cpu);
    light_up(cpu, cpu.ah());
  }
  call_previous(cpu, common::Hook::kDisk);
  SavedRegisters keep(cpu);
  light_off(cpu);
}

}  // namespace driver
