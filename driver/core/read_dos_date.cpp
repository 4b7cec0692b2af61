/*
 * Fetches the date from DOS, then stores its four parts in the data block found through CS, which
 * must therefore be the driver's segment.
 */
#include "driver/core/read_dos_date.h"

#include "common/data_block_fields.h"
#include "common/program_dos_clock.h"
#include "driver/core/driver_block.h"

namespace driver {

void read_dos_date(platform::Cpu& cpu) {
  const common::DosDate date = common::dos_get_date(cpu);
  common::ResidentBlock block = driver_block(cpu);
  block.set(common::field::clock_day, date.day);
  block.set(common::field::clock_month, date.month);
  block.set(common::field::clock_year, date.year);
  block.set(common::field::clock_weekday, date.weekday);
}

}  // namespace driver
