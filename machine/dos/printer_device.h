// The printer device PRN (LPT1): every byte goes out through INT 17h, so whoever hooks
// the printer service sees what programs print through DOS.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace machine {

class Dos;

// Prints one byte on BIOS printer `printer` (0 LPT1); a printer that reports an error is
// a critical error (INT 24h). Returns 0, or the DOS error when the handler answered
// "fail".
uint16_t print_character(platform::Cpu& cpu, Dos& dos, uint8_t ch, uint16_t printer = 0);

}  // namespace machine
