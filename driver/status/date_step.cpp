// The date's step at the midnight reset of the tick count.
#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/status/clock.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"

namespace driver {

namespace f = common::field;

namespace {
constexpr uint8_t kFebruary = 2;
constexpr uint8_t kJuly = 7;
constexpr uint8_t kDecember = 12;
constexpr uint8_t kWeekdays = 7;

// Every fourth year is a leap year, the century years included.
constexpr uint8_t month_length(uint8_t month, uint16_t year) {
  if (month == kFebruary) return year % 4 == 0 ? 29 : 28;
  const bool odd = (month & 1) != 0;
  // Up to July the odd months have 31 days, after it the even ones: month 8 compares false with
  // false and gets 31, month 9 false with true and gets 30.
  return (month <= kJuly) == odd ? 31 : 30;
}
static_assert(month_length(1, 1991) == 31 && month_length(4, 1991) == 30);
static_assert(month_length(7, 1991) == 31 && month_length(8, 1991) == 31);
static_assert(month_length(9, 1991) == 30 && month_length(12, 1991) == 31);
static_assert(month_length(2, 1992) == 29 && month_length(2, 1900) == 29);
}  // namespace

void advance_date(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  const uint8_t weekday = block.get(f::clock_weekday);
  // Weekdays run 0 to 6; 6 or any larger value goes to 0.
  block.set(f::clock_weekday, static_cast<uint8_t>(weekday + 1 >= kWeekdays ? 0 : weekday + 1));

  uint8_t day = static_cast<uint8_t>(block.get(f::clock_day) + 1);
  uint8_t month = block.get(f::clock_month);
  uint16_t year = block.get(f::clock_year);
  // The day is tested against the month just ended, before month moves: 31 December 1991 gives day
  // 32, then month 13, hence 1 January 1992.
  if (day > month_length(month, year)) {
    day = 1;
    if (++month > kDecember) {
      month = 1;
      ++year;
    }
  }
  block.set(f::clock_day, day);
  block.set(f::clock_month, month);
  block.set(f::clock_year, year);

  // The check may clear the on-screen bit that draw_date tests, so it has to come first.
  check_status_line(cpu);
  draw_date(cpu);
}

}  // namespace driver
