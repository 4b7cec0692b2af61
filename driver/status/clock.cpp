// The timer tick: after the BIOS has counted the tick, the click's step, the date's
// step at the midnight reset and, at most once every 18 ticks and at every wrap of the
// count's low word, the time redraw.
#include "driver/status/clock.h"

#include "common/data_block_fields.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/core/hook_chain.h"
#include "driver/core/saved_registers.h"
#include "driver/status/beep_step.h"
#include "driver/status/busy_bits.h"
#include "driver/status/field_entries.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_tables.h"

namespace driver {

namespace {
constexpr uint16_t kTicksBetweenRefreshes = 18;  // 0.989 s

// Steps up to the refresh run with interrupts off, as the interrupt entered. True when
// the time is due for a redraw.
bool count_the_tick(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  beep_step(cpu);
  const uint16_t low = cpu.read16(bios_data::kBdaSegment, bios_data::kTickCount);
  const uint16_t last = block.get(clock_refresh_tick);
  if (low < last) {
    // The low word wrapped: an hour of the count, a time set backwards, or the midnight
    // reset, which alone has the high word 0 and the BIOS's midnight flag set.
    if (cpu.read16(bios_data::kBdaSegment, bios_data::kTickCountHigh) == 0 &&
        cpu.read8(bios_data::kBdaSegment, bios_data::kMidnightFlag) != 0) {
      advance_date(cpu);
    }
  } else if (low - last < kTicksBetweenRefreshes) {
    return false;
  }
  block.set(clock_refresh_tick, low);
  return true;
}
}  // namespace

// A tick that finds the previous refresh still drawing has moved clock_refresh_tick and
// made its click step, and draws nothing.
void timer_tick(platform::Cpu& cpu) {
  SavedRegisters keep(cpu);
  call_previous(cpu, common::Hook::kTimer);
  if (!count_the_tick(cpu)) return;
  if (!take_busy_bit(cpu, common::kDrawingTime)) return;
  cpu.sti();
  check_status_line(cpu);
  if (status_visible(cpu)) draw_time_cells(cpu);
  release_busy_bit(cpu, common::kDrawingTime);
}

}  // namespace driver
