// The shift word: the BIOS shift flags with the driver's translation bits, built afresh
// on every call from 0040:0017, 0040:0018 and kbd_flags_a/kbd_flags_b.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace driver {

// Bits 0-7: 0040:0017; 8-11: kbd_flags_a OR kbd_flags_b (0400h cyrillic_on, 0800h
// latin_off); 12-15: the lock keys held, high nibble of 0040:0018.
uint16_t read_shift_word(platform::Cpu& cpu);

}  // namespace driver
