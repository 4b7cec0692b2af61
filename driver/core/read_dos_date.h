// The clock fields' date: taken from DOS at start-up and after a DOS set-date call.
#pragma once

#include "platform/cpu.h"

namespace driver {

// INT 21h AH=2Ah into clock_day, clock_month, clock_year and clock_weekday.
void read_dos_date(platform::Cpu& cpu);

}  // namespace driver
