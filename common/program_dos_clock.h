// Thin helpers for DOS's date and time that the programs over DOS calls share: the shell's
// DATE and TIME, and the driver's status line, which reads the date while resident. Each
// issues INT 21h and keeps the caller's registers.
#pragma once

#include "common/dos_calls.h"
#include "platform/cpu.h"

namespace common {

DosDate dos_get_date(platform::Cpu& cpu);                    // 2Ah
bool dos_set_date(platform::Cpu& cpu, const DosDate& date);  // 2Bh: false when DOS refuses it
DosTime dos_get_time(platform::Cpu& cpu);                    // 2Ch
bool dos_set_time(platform::Cpu& cpu, const DosTime& time);  // 2Dh: false when DOS refuses it

}  // namespace common
