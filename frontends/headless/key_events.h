// Key presses and releases as a script asks for them, before they get their times.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/script_values.h"
#include "machine/keys.h"

namespace frontends::headless {

struct KeyEvent {
  const machine::Key* key = nullptr;
  bool down = true;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Presses and releases that type the text, left Shift held around a character that
// needs it. A character that no key types is an error.
Parsed<std::vector<KeyEvent>> events_typing(std::string_view text);

// The keys by name; an unknown name is an error.
Parsed<std::vector<const machine::Key*>> keys_named(std::span<const std::string_view> names);

std::vector<KeyEvent> press_and_release_each(std::span<const machine::Key* const> keys);
std::vector<KeyEvent> press_all(std::span<const machine::Key* const> keys);
std::vector<KeyEvent> release_all(std::span<const machine::Key* const> keys);
// Pressed in order, released in reverse order.
std::vector<KeyEvent> chord(std::span<const machine::Key* const> keys);

}  // namespace frontends::headless
