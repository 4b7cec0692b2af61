// Translation of the key the BIOS has just stored: its character byte is replaced
// through the layout table at active_table, so that programs reading the keyboard
// through the BIOS or DOS get Cyrillic or national Latin characters.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace driver {

// 41h-5Ah, 60h-7Ah, 80h-BFh and E0h-EFh: the characters the CapsLock rule treats as
// letters (60h included, 40h and 5Bh-5Fh not).
constexpr bool is_letter(uint8_t c) {
  return (c >= 0x41 && c <= 0x5A) || (c >= 0x60 && c <= 0x7A) || (c >= 0x80 && c <= 0xBF) ||
         (c >= 0xE0 && c <= 0xEF);
}

// cyrillic_on, or Latin national (cyrillic_on and latin_off both clear).
bool translation_on(platform::Cpu& cpu);

// Rewrites the buffer entry at 0040:`entry` (character, then scan code) when
// translation is on, its scan code is a main-block key 02h-35h, neither Ctrl nor Alt is
// held and the table has an entry for it. A result of E0h or F0h also clears the scan
// code, so that the BIOS cannot take the entry for a grey key or an enhanced-only Alt
// combination and drop or change its character.
void translate_key(platform::Cpu& cpu, uint16_t entry);

}  // namespace driver
