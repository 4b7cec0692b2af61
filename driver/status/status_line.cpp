#include "driver/status/status_line.h"

#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/core/saved_registers.h"
#include "driver/status/status_cell_map.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"

namespace driver {

// The "m" of the time goes first, then the rest of the line is cleared: a timer tick, a
// disk call or a key that comes during the show checks the line by that cell, and would
// otherwise take the half-drawn line for one a program has overwritten and stop all
// drawing there. For the same reason the line counts as shown again once it is complete,
// as long as it is still wanted.
void show_status_line(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  if (!status_visible(cpu)) return;
  put_cell(cpu, cells::kTimeM, Cell{'m', status_colour(cpu, kTimeColour)});
  const Cell blank{' ', status_colour(cpu, kSpaceColour)};
  uint16_t offset = status_cell_offset(cpu, StatusCell{0});
  for (uint8_t n = 0; n < cells::kStatusCells; ++n) {
    offset = n == cells::kTimeM.number ? static_cast<uint16_t>(offset + 2)
                                       : put_cell(cpu, offset, blank);
  }
  draw_status_fields(cpu);
  set_status_rows(cpu, true);
  common::ResidentBlock block = driver_block(cpu);
  if (block.has_mode(common::kLine26Wanted)) block.set_mode_bits(common::kStatusOnScreen);
}

// The contents stay in video memory; only the CRT controller stops showing them.
void hide_status_line(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  if (!status_visible(cpu)) return;
  set_status_rows(cpu, false);
}

void blank_left_line(platform::Cpu& cpu, uint16_t old_base) {
  SavedRegisters keep(cpu);
  const uint16_t screen_bytes = driver_block(cpu).get(common::field::screen_bytes);
  constexpr Cell kClearedCell{' ', 0x07};
  for (uint16_t n = 0; n < cells::kStatusCells; ++n) {
    const auto offset = static_cast<uint16_t>(old_base + 2 * n);
    if (offset < old_base || offset >= screen_bytes) break;
    put_cell_raw(cpu, offset, kClearedCell);
  }
}

}  // namespace driver
