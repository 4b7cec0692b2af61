// INT 21h. After DOS has set the date (2Bh) the status date and time are redrawn from
// it; a program start (4B00h) or end (00h, 31h, 4Ch) first switches Cyrillic mode back
// to Latin, so that every program starts and leaves in Latin. Every other call, and
// these after the driver's part, go on to DOS with every register as on entry.
#pragma once

#include "platform/cpu.h"

namespace driver {

void int21_handler(platform::Cpu& cpu);

}  // namespace driver
