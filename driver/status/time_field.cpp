// The time of day, derived at each drawing from the BIOS tick count without a 32-bit
// division: the high word is the hour, and one 16 x 16 multiplication turns the low
// word into the seconds of that 65536-tick hour.
#include "common/data_block_fields.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/status/busy_bits.h"
#include "driver/status/field_entries.h"
#include "driver/status/status_cell_map.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"
#include "driver/status/two_digits.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr uint32_t kSecondsPerCountHour = 3600;
constexpr uint8_t kNoon = 12;
constexpr uint8_t kDayEnd = 24;  // the count's high word in the last 176 ticks of a day

struct TickCount {
  uint16_t low = 0;
  uint8_t hour = 0;  // low byte of the high word
};

// Both halves from the same tick: a tick between the two loads would pair the new hour
// with the old minutes.
TickCount read_tick_count(platform::Cpu& cpu) {
  const uint16_t flags = cpu.save_flags();
  cpu.cli();
  TickCount t{cpu.read16(bios_data::kBdaSegment, bios_data::kTickCount),
              cpu.read8(bios_data::kBdaSegment, bios_data::kTickCountHigh)};
  cpu.restore_interrupt_flag(flags);
  return t;
}

void put_digits(platform::Cpu& cpu, const StatusScreen& screen, uint16_t offset, uint8_t value,
                Padding padding, uint8_t attribute) {
  for (uint8_t digit : two_digits(value, padding)) {
    offset = put_cell(cpu, screen, offset, Cell{digit, attribute});
  }
}
}  // namespace

void draw_time(platform::Cpu& cpu) {
  if (!status_visible(cpu)) return;
  draw_time_guarded(cpu);
}

void draw_time_guarded(platform::Cpu& cpu) {
  if (!take_busy_bit(cpu, common::kDrawingTime)) return;
  draw_time_cells(cpu);
  release_busy_bit(cpu, common::kDrawingTime);
}

void draw_time_cells(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  const TickCount t = read_tick_count(cpu);
  const auto s = static_cast<uint16_t>((t.low * kSecondsPerCountHour) >> 16);  // 0-3599
  const auto minutes = static_cast<uint8_t>(s / 60);
  const auto seconds = static_cast<uint8_t>(s % 60);
  block.set(f::clock_minutes, minutes);
  block.set(f::clock_seconds, seconds);

  // The noon hour is afternoon: 12:00-12:59 shows "p" (as 12 pm, never 12 am); the
  // day's last ticks show 24 "p".
  const uint8_t hour = t.hour > kNoon && t.hour < kDayEnd ? t.hour - kNoon : t.hour;
  const uint8_t letter = t.hour < kNoon ? 'a' : 'p';
  const uint8_t attribute = status_colour(cpu, kTimeColour);
  // One reading of where the cells go serves the seven stores of a redraw.
  const StatusScreen screen = status_screen(cpu);
  const uint16_t base = block.get(f::status_base);
  put_digits(cpu, screen, status_cell_offset(base, cells::kHour), hour, Padding::kBlank, attribute);
  put_digits(cpu, screen, status_cell_offset(base, cells::kMinutes), minutes, Padding::kZero,
             attribute);
  put_digits(cpu, screen, status_cell_offset(base, cells::kSeconds), seconds, Padding::kZero,
             attribute);
  put_cell(cpu, screen, status_cell_offset(base, cells::kDayHalf), Cell{letter, attribute});
}

}  // namespace driver
