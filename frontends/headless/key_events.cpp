#include "frontends/headless/key_events.h"

#include <cstdio>

namespace frontends::headless {

namespace {
std::string describe(char c) {
  char buf[32];
  if (c >= 0x20 && c < 0x7F) {
    std::snprintf(buf, sizeof buf, "'%c'", c);
  } else {
    std::snprintf(buf, sizeof buf, "byte %02Xh", static_cast<unsigned char>(c));
  }
  return buf;
}
}  // namespace

Parsed<std::vector<KeyEvent>> events_typing(std::string_view text) {
  const machine::Key* shift = machine::find_key("lshift");
  std::vector<KeyEvent> events;
  for (char c : text) {
    std::optional<machine::KeyForChar> k = machine::key_for_char(c);
    if (!k) return Parsed<std::vector<KeyEvent>>::failure("no key types " + describe(c));
    if (k->shift) events.push_back({shift, true});
    events.push_back({k->key, true});
    events.push_back({k->key, false});
    if (k->shift) events.push_back({shift, false});
  }
  return {events, {}};
}

Parsed<std::vector<const machine::Key*>> keys_named(std::span<const std::string_view> names) {
  std::vector<const machine::Key*> keys;
  for (std::string_view name : names) {
    const machine::Key* key = machine::find_key(name);
    if (!key) {
      return Parsed<std::vector<const machine::Key*>>::failure("unknown key name '" +
                                                               std::string(name) + "'");
    }
    keys.push_back(key);
  }
  return {keys, {}};
}

std::vector<KeyEvent> press_and_release_each(std::span<const machine::Key* const> keys) {
  std::vector<KeyEvent> events;
  for (const machine::Key* k : keys) {
    events.push_back({k, true});
    events.push_back({k, false});
  }
  return events;
}

}  // namespace frontends::headless
