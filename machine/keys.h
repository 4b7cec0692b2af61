// The keys of a 101/102-key keyboard by name, with their scan code set 1 bytes, and
// which key (with or without Shift) types a character on the US layout.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace machine {

// How a key frames its scan code on the wire.
enum class KeyFraming : uint8_t {
  kPlain,        // make code, break code = make | 80h; both after E0 when extended
  kPrintScreen,  // E0 2A E0 37 down, E0 B7 E0 AA up: wrapped in a fake left Shift
  kPause,        // E1 1D 45 E1 9D C5 down, nothing up
};

struct Key {
  std::string_view name;  // as front-ends and scripts name it: "a", "f1", "lshift", "kp7"
  uint8_t scan_code;      // set 1 make code without the E0 prefix
  bool extended;          // sent with an E0 prefix
  char plain = 0;         // what it types on the US layout without Shift (0: nothing)
  char shifted = 0;       // what it types with Shift (0: nothing)
  KeyFraming framing = KeyFraming::kPlain;
};

std::span<const Key> all_keys();
const Key* find_key(std::string_view name);

// Bytes the keyboard sends when the key goes down / up.
std::vector<uint8_t> make_bytes(const Key& key);
std::vector<uint8_t> break_bytes(const Key& key);

struct KeyForChar {
  const Key* key;
  bool shift;
};
// The key that types this ASCII character on the US layout (Enter for '\r', Tab for
// '\t', Backspace for '\b', Esc for 1Bh), or nothing for characters no single key types.
// Keys of the main block win over the keypad.
std::optional<KeyForChar> key_for_char(char c);

}  // namespace machine
