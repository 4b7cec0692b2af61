// The printer cut-off indicator: a shade that grows from light to full block and back,
// one step per 256 swallowed characters, 19 steps to the cycle.
#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/status/status_cell_map.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"
#include "driver/status/status_tables.h"

namespace driver {

namespace {
constexpr uint8_t kShadeCycle = 19;

constexpr uint8_t shade_index(uint16_t printer_count) {
  const uint8_t r = static_cast<uint8_t>((printer_count >> 8) % kShadeCycle);
  return r < kPrinterShadeBytes.size() ? r : static_cast<uint8_t>(kShadeCycle - r);
}
static_assert(shade_index(2304) == 9 && shade_index(2560) == 9 && shade_index(4864) == 0);
}  // namespace

void draw_printer_field(platform::Cpu& cpu) {
  if (!status_visible(cpu)) return;
  common::ResidentBlock block = driver_block(cpu);
  if (!block.has_mode(common::kPrinterCutOff)) {
    put_cell(cpu, cells::kPrinter, Cell{' ', status_colour(cpu, kSpaceColour)});
    return;
  }
  const uint8_t i = shade_index(block.get(common::field::printer_count));
  put_cell(cpu, cells::kPrinter,
           Cell{block.get(printer_shade(i)), status_colour(cpu, kPrintOffColour)});
}

}  // namespace driver
