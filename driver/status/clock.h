// The timer tick: the click of a Cyrillic switch, the date step at midnight and the time
// redraw at most every 18 ticks.
#pragma once

#include "platform/cpu.h"

namespace driver {

// INT 08h. Calls the previous handler first; keeps every register of the interrupted
// program. Plays the tone that beep_count, beep_divisor and speaker_saved describe.
void timer_tick(platform::Cpu& cpu);
// Steps clock_day/month/year/weekday by one day, then redraws the date.
void advance_date(platform::Cpu& cpu);

}  // namespace driver
