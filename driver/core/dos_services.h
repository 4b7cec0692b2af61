// Thin helpers for the DOS services start-up uses: each issues INT 21h and keeps every
// register but its results.
#pragma once

#include <cstdint>

#include "common/dos_calls.h"
#include "platform/cpu.h"

namespace driver {

using common::DosDate;

void dos_display_string(platform::Cpu& cpu, platform::FarPtr text);  // 09h, "$"-ended
void dos_set_vector(platform::Cpu& cpu, uint8_t vector, platform::FarPtr handler);  // 25h
DosDate dos_get_date(platform::Cpu& cpu);                                           // 2Ah
platform::FarPtr dos_get_vector(platform::Cpu& cpu, uint8_t vector);                // 35h
void dos_close_handle(platform::Cpu& cpu, uint16_t handle);                         // 3Eh
void dos_free_memory(platform::Cpu& cpu, uint16_t segment);                         // 49h
uint16_t dos_get_psp(platform::Cpu& cpu);                                           // 51h
// Does not return to the caller under DOS: the program ends.
void dos_terminate(platform::Cpu& cpu, uint8_t exit_code);  // 4Ch

}  // namespace driver
