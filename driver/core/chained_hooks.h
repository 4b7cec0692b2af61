// The driver's handlers of the timer tick, keyboard, disk, DOS and printer interrupts,
// as far as their chaining goes: each reaches the handler it replaced the way the driver
// needs it to. The keyboard, status and printer work inside them is the next step of the
// driver and is not done here.
#pragma once

#include "platform/cpu.h"

namespace driver {

void timer_tick(platform::Cpu& cpu);        // INT 08h: previous first, then return
void keyboard_handler(platform::Cpu& cpu);  // INT 09h: previous first, then return
void disk_hook(platform::Cpu& cpu);         // INT 13h: previous between, its flags back
void int21_handler(platform::Cpu& cpu);     // INT 21h: passed on
void printer_handler(platform::Cpu& cpu);   // INT 17h: passed on

}  // namespace driver
