// Key presses and releases as a script asks for them, before they get their times.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/script_values.h"
#include "frontends/key_schedule.h"
#include "machine/keys.h"

namespace frontends::headless {

// Shared with the terminal front-end.
using frontends::chord;
using frontends::KeyEvent;
using frontends::press_all;
using frontends::release_all;

// The characters of UTF-8 text that a script types. It is an error when the text is not
// UTF-8 or holds a character of ASCII that no key types; which key types a character
// outside ASCII is known only when it is typed (it depends on the driver's layout).
Parsed<std::u32string> typed_characters(std::string_view text);

// The keys by name; an unknown name is an error.
Parsed<std::vector<const machine::Key*>> keys_named(std::span<const std::string_view> names);

std::vector<KeyEvent> press_and_release_each(std::span<const machine::Key* const> keys);

}  // namespace frontends::headless
