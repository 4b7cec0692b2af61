// The redraw of every status field at once, when the 26th line is shown or the window
// opens. The disk light is left alone: it belongs to the disk call of the moment.
#include "driver/status/status_fields.h"
#include "driver/status/field_entries.h"
#include "driver/status/status_cell_map.h"
#include "driver/status/status_cells.h"

namespace driver {

void draw_status_fields(platform::Cpu& cpu) {
  if (!status_visible(cpu)) return;
  draw_printer_field(cpu);
  draw_lock_fields_guarded(cpu);
  draw_date_guarded(cpu);
  draw_time_guarded(cpu);
  // A refresh redraws only the digits: the separators and the "m" are drawn here.
  const uint8_t attribute = status_colour(cpu, kTimeColour);
  for (StatusCell at : {cells::kFirstColon, cells::kSecondColon}) {
    put_cell(cpu, at, Cell{':', attribute});
  }
  put_cell(cpu, cells::kTimeM, Cell{'m', attribute});
}

}  // namespace driver
