#include "driver/status/status_line.h"

#include "driver/core/saved_registers.h"
#include "driver/status/status_cell_map.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"

namespace driver {

void show_status_line(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  if (!status_visible(cpu)) return;
  // The whole line is cleared first: every cell no field draws stays blank.
  const Cell blank{' ', status_colour(cpu, kSpaceColour)};
  uint16_t offset = status_cell_offset(cpu, StatusCell{0});
  for (uint8_t n = 0; n < cells::kStatusCells; ++n) offset = put_cell(cpu, offset, blank);
  draw_status_fields(cpu);
  set_status_rows(cpu, true);
}

// The contents stay in video memory; only the CRT controller stops showing them.
void hide_status_line(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  if (!status_visible(cpu)) return;
  set_status_rows(cpu, false);
}

}  // namespace driver
