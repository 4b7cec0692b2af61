/*
 * Turns the words and text of a script line into characters, keys and key events, without touching
 * the machine. The first bad character or name fails the whole request, so a caller gets a
 * complete result or an error.
 */
#include "frontends/headless/key_events.h"

#include "frontends/resident_layout.h"
#include "machine/utf8.h"

namespace frontends::headless {

Parsed<std::u32string> typed_characters(std::string_view text) {
  std::optional<std::u32string> characters = machine::decode_utf8(text);
  if (!characters) return Parsed<std::u32string>::failure("the text is not UTF-8");
  for (char32_t c : *characters) {
    // Only ASCII is checked here, which also keeps the cast to char from losing bits.
    if (c < 0x80 && !machine::key_for_char(static_cast<char>(c))) {
      return Parsed<std::u32string>::failure("no key types " + describe_character(c));
    }
  }
  return {*characters, {}};
}

Parsed<std::vector<const machine::Key*>> keys_named(std::span<const std::string_view> names) {
  std::vector<const machine::Key*> keys;
  for (std::string_view name : names) {
    const machine::Key* key = machine::find_key(name);
    if (!key) {
      return Parsed<std::vector<const machine::Key*>>::failure("unknown key name " + quoted(name));
    }
    keys.push_back(key);
  }
  return {keys, {}};
}

// Keys A and B give A down, A up, B down, B up, so no two are down together.
std::vector<KeyEvent> press_and_release_each(std::span<const machine::Key* const> keys) {
  std::vector<KeyEvent> events;
  for (const machine::Key* k : keys) {
    events.push_back({k, true});
    events.push_back({k, false});
  }
  return events;
}

}  // namespace frontends::headless
