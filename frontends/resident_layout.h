// Which key types a host character on the virtual PC now: the resident driver's active
// layout table, read from the machine's memory (the driver's data block and tables are
// found through its install signature), or the US layout where no driver translates.
//
// A character of ASCII is typed by its own key (US layout), as a user at a PC keyboard
// types it, whatever the driver then makes of it; any other character by the key that
// the active layout turns into it, with Shift where the layout needs it (CapsLock taken
// into account).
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

// The key (and Shift) that types the character now, if any key does.
std::optional<machine::KeyForChar> key_typing(const machine::Memory& memory, char32_t character);

// Presses and releases that type the text, left Shift held around a character that
// needs it; or the first character that no key types.
struct TypedText {
  std::vector<KeyEvent> events;
  std::optional<char32_t> untypable;
};
TypedText events_typing_text(const machine::Memory& memory, std::u32string_view text);

// A character as messages name it: 'Ж' (U+0416), or U+0001 for a control character.
std::string describe_character(char32_t character);

}  // namespace frontends
