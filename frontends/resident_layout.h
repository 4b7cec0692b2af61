// Which key types a host character on the virtual PC now: the resident driver's active
// layout table, read from the machine's memory (the driver's data block and tables are
// found through its install signature), or the US layout where no driver translates.
//
// Two meanings of a host character. Typed (the headless `type`, a key of a terminal whose
// host keyboard is US): ASCII by its own key (US layout), as a user at a PC keyboard types
// it, whatever the driver then makes of it, and any other character by the key that the
// active layout turns into it. As text (a paste): every character, ASCII included, by
// the key that the active layout turns into it, its own US key only where the driver
// leaves that key alone. Shift is held where the layout needs it, CapsLock taken into
// account.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/key_schedule.h"
#include "machine/keys.h"
#include "machine/memory.h"

namespace frontends {

// The resident driver's state as the keyboard sees it, if a driver is resident.
struct ResidentDriver {
  uint16_t segment = 0;
  bool cyrillic_on = false;
  bool translating = false;   // Cyrillic on, or the national Latin layout in use
  uint16_t active_table = 0;  // offset of the layout table in the driver's segment
};
std::optional<ResidentDriver> find_resident_driver(const machine::Memory& memory);

// How a host character is meant.
enum class CharacterMeaning : uint8_t {
  kTyped,  // ASCII is the US key of that character
  kText,   // the character itself, through the active layout
};

// The key (and Shift) that types the character now, if any key does.
std::optional<machine::KeyForChar> key_typing(const machine::Memory& memory, char32_t character,
                                              CharacterMeaning meaning = CharacterMeaning::kTyped);

// Presses and releases that type the text, left Shift held around a character that
// needs it. Typed, the first character no key types stops it (`untypable`); as text,
// such characters are skipped: the first is `untypable`, `skipped` counts them.
struct TypedText {
  std::vector<KeyEvent> events;
  std::optional<char32_t> untypable;
  std::size_t skipped = 0;
};
TypedText events_typing_text(const machine::Memory& memory, std::u32string_view text,
                             CharacterMeaning meaning = CharacterMeaning::kTyped);

// A character as messages name it: 'Ж' (U+0416), or U+0001 for a control character.
std::string describe_character(char32_t character);

}  // namespace frontends
