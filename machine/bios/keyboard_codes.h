// The key words (character low byte, scan code high byte) that the keys of an enhanced
// keyboard store on the US layout, by scan code and shift state.
#pragma once

#include <cstdint>
#include <optional>

namespace machine::keyboard_bios {

// Low byte of a stored word for Alt combinations that only the enhanced keyboard has:
// INT 16h gives them as 00h to the enhanced functions and skips them for the others.
inline constexpr uint8_t kEnhancedOnlyCharacter = 0xF0;
// Low byte of the grey cursor keys, which exist only on the enhanced keyboard.
inline constexpr uint8_t kGreyKeyCharacter = 0xE0;
// High byte of the grey Enter and "/" of the keypad.
inline constexpr uint8_t kGreyKeypadScan = 0xE0;

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// The word a key stores when it goes down in this shift state, or nothing if the
// combination types nothing. `extended`: the key came after an E0 prefix.
std::optional<uint16_t> key_word(uint8_t scan, bool extended, const ShiftState& state);

// The digit of a numeric keypad key (not a grey key), for Alt+keypad numbers.
std::optional<uint8_t> keypad_digit(uint8_t scan);

}  // namespace machine::keyboard_bios
