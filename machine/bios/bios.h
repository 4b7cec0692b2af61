// The BIOS: power-on and the interrupt services of the ROM.
#pragma once

#include "platform/cpu.h"

namespace machine {

class Machine;

// Vector table, BIOS data area, video mode, keyboard buffer, tick count.
void bios_power_on(Machine& machine);

void unused_interrupt(platform::Cpu& cpu);     // any vector nobody serves
void invalid_opcode(platform::Cpu& cpu);       // INT 06h: stops the machine
void timer_interrupt(platform::Cpu& cpu);      // INT 08h
void keyboard_interrupt(platform::Cpu& cpu);   // INT 09h
void spurious_irq(platform::Cpu& cpu);         // IRQ 2-7
void video_service(platform::Cpu& cpu);        // INT 10h
void equipment_service(platform::Cpu& cpu);    // INT 11h
void memory_size_service(platform::Cpu& cpu);  // INT 12h
void disk_service(platform::Cpu& cpu);         // INT 13h
void system_service(platform::Cpu& cpu);       // INT 15h
void keyboard_service(platform::Cpu& cpu);     // INT 16h
void printer_service(platform::Cpu& cpu);      // INT 17h
void time_of_day_service(platform::Cpu& cpu);  // INT 1Ah
void scratch_return(platform::Cpu& cpu);       // never runs: the host's return address

// Power-on parts of the devices' own services.
void video_power_on(Machine& machine);     // sets the initial text mode
void keyboard_power_on(Machine& machine);  // buffer pointers and shift flags

// Copies the status flags a service computed in cpu.flags into the FLAGS word of the
// INT frame on the stack, so that the IRET of the stub hands them to the caller with the
// caller's own interrupt flag.
void return_status_flags(platform::Cpu& cpu);

// Records, once, that `service` (as "INT 10h") was called with a function AH it does
// not offer.
void note_unsupported(platform::Cpu& cpu, const char* service);

}  // namespace machine
