// The date: weekday name, day, month name and year, each at status cell 47 + its
// position word, a position of 0 leaving the element out.
#include "common/data_block_fields.h"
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
constexpr uint8_t kMonths = 12;
constexpr uint8_t kWeekdays = 7;

uint16_t element_offset(platform::Cpu& cpu, uint16_t position) {
  return status_cell_offset(cpu, StatusCell{static_cast<uint8_t>(cells::kDateBase + position)});
}

// A length-prefixed name of the data block, at most the letters its slot holds.
void put_name(platform::Cpu& cpu, uint16_t position, uint16_t name, uint8_t attribute) {
  constexpr uint8_t kNameLetters = common::kNameBytes - 1;
  put_text(cpu, element_offset(cpu, position), name, kNameLetters, attribute);
}

uint16_t put_digits(platform::Cpu& cpu, uint16_t offset, uint8_t value, Padding padding,
                    uint8_t attribute) {
  for (uint8_t digit : two_digits(value, padding)) {
    offset = put_cell(cpu, offset, Cell{digit, attribute});
  }
  return offset;
}
}  // namespace

void draw_date(platform::Cpu& cpu) {
  if (!status_visible(cpu)) return;
  draw_date_guarded(cpu);
}

void draw_date_guarded(platform::Cpu& cpu) {
  if (!take_busy_bit(cpu, common::kDrawingDate)) return;
  common::ResidentBlock block = driver_block(cpu);
  const uint8_t attribute = status_colour(cpu, kDateColour);
  // A weekday or month that no DOS gives draws no name: its slot would be some other
  // field's bytes, with a length byte that could run over the whole screen.
  if (uint16_t at = block.get(f::weekday_pos); at != 0) {
    const uint8_t weekday = block.get(f::clock_weekday);
    if (weekday < kWeekdays) put_name(cpu, at, f::day_name(weekday), attribute);
  }
  if (uint16_t at = block.get(f::month_pos); at != 0) {
    const uint8_t month = block.get(f::clock_month);
    if (month >= 1 && month <= kMonths) put_name(cpu, at, f::month_name(month - 1), attribute);
  }
  if (uint16_t at = block.get(f::day_pos); at != 0) {
    put_digits(cpu, element_offset(cpu, at), block.get(f::clock_day), Padding::kBlank, attribute);
  }
  if (uint16_t at = block.get(f::year_pos); at != 0) {
    const uint16_t year = block.get(f::clock_year);
    uint16_t offset = element_offset(cpu, at);
    offset = put_digits(cpu, offset, static_cast<uint8_t>(year / 100), Padding::kZero, attribute);
    put_digits(cpu, offset, static_cast<uint8_t>(year % 100), Padding::kZero, attribute);
  }
  release_busy_bit(cpu, common::kDrawingDate);
}

}  // namespace driver
