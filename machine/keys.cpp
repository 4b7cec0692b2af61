/*
 * Answers questions about the keyboard from one constant table: which key has a name, which key
 * types a character, and which bytes a key sends. Lookups scan the table in order and hand out
 * pointers into it, which stay valid for the life of the program because the table is static. The
 * byte functions take such a key and choose the sequence by its framing. Nothing here keeps state,
 * so calls may come in any order.
 */
#include "machine/keys.h"

#include <array>

namespace machine {

namespace {

constexpr uint8_t kPrefixE0 = 0xE0;
constexpr uint8_t kBreakBit = 0x80;

// Main block first: key_for_char takes the first key that types a character.
constexpr std::array kKeys = std::to_array<Key>({
    {"esc", 0x01, false, '\x1B'},
    {"1", 0x02, false, '1', '!'},
    {"2", 0x03, false, '2', '@'},
    {"3", 0x04, false, '3', '#'},
    {"4", 0x05, false, '4', '$'},
    {"5", 0x06, false, '5', '%'},
    {"6", 0x07, false, '6', '^'},
    {"7", 0x08, false, '7', '&'},
    {"8", 0x09, false, '8', '*'},
    {"9", 0x0A, false, '9', '('},
    {"0", 0x0B, false, '0', ')'},
    {"minus", 0x0C, false, '-', '_'},
    {"equals", 0x0D, false, '=', '+'},
    {"backspace", 0x0E, false, '\b'},
    {"tab", 0x0F, false, '\t'},
    {"q", 0x10, false, 'q', 'Q'},
    {"w", 0x11, false, 'w', 'W'},
    {"e", 0x12, false, 'e', 'E'},
    {"r", 0x13, false, 'r', 'R'},
    {"t", 0x14, false, 't', 'T'},
    {"y", 0x15, false, 'y', 'Y'},
    {"u", 0x16, false, 'u', 'U'},
    {"i", 0x17, false, 'i', 'I'},
    {"o", 0x18, false, 'o', 'O'},
    {"p", 0x19, false, 'p', 'P'},
    {"lbracket", 0x1A, false, '[', '{'},
    {"rbracket", 0x1B, false, ']', '}'},
    {"enter", 0x1C, false, '\r'},
    {"lctrl", 0x1D, false},
    {"a", 0x1E, false, 'a', 'A'},
    {"s", 0x1F, false, 's', 'S'},
    {"d", 0x20, false, 'd', 'D'},
    {"f", 0x21, false, 'f', 'F'},
    {"g", 0x22, false, 'g', 'G'},
    {"h", 0x23, false, 'h', 'H'},
    {"j", 0x24, false, 'j', 'J'},
    {"k", 0x25, false, 'k', 'K'},
    {"l", 0x26, false, 'l', 'L'},
    {"semicolon", 0x27, false, ';', ':'},
    {"apostrophe", 0x28, false, '\'', '"'},
    {"grave", 0x29, false, '`', '~'},
    {"lshift", 0x2A, false},
    {"backslash", 0x2B, false, '\\', '|'},
    {"z", 0x2C, false, 'z', 'Z'},
    {"x", 0x2D, false, 'x', 'X'},
    {"c", 0x2E, false, 'c', 'C'},
    {"v", 0x2F, false, 'v', 'V'},
    {"b", 0x30, false, 'b', 'B'},
    {"n", 0x31, false, 'n', 'N'},
    {"m", 0x32, false, 'm', 'M'},
    {"comma", 0x33, false, ',', '<'},
    {"period", 0x34, false, '.', '>'},
    {"slash", 0x35, false, '/', '?'},
    {"rshift", 0x36, false},
    {"lalt", 0x38, false},
    {"space", 0x39, false, ' ', ' '},
    {"capslock", 0x3A, false},
    {"f1", 0x3B, false},
    {"f2", 0x3C, false},
    {"f3", 0x3D, false},
    {"f4", 0x3E, false},
    {"f5", 0x3F, false},
    {"f6", 0x40, false},
    {"f7", 0x41, false},
    {"f8", 0x42, false},
    {"f9", 0x43, false},
    {"f10", 0x44, false},
    {"f11", 0x57, false},
    {"f12", 0x58, false},
    {"numlock", 0x45, false},
    {"scrolllock", 0x46, false},
    {"kp7", 0x47, false},
    {"kp8", 0x48, false},
    {"kp9", 0x49, false},
    {"kpminus", 0x4A, false},
    {"kp4", 0x4B, false},
    {"kp5", 0x4C, false},
    {"kp6", 0x4D, false},
    {"kpplus", 0x4E, false},
    {"kp1", 0x4F, false},
    {"kp2", 0x50, false},
    {"kp3", 0x51, false},
    {"kp0", 0x52, false},
    {"kpperiod", 0x53, false},
    {"kpstar", 0x37, false},
    {"kpenter", 0x1C, true},
    {"kpslash", 0x35, true},
    {"rctrl", 0x1D, true},
    {"ralt", 0x38, true},
    {"insert", 0x52, true},
    {"delete", 0x53, true},
    {"home", 0x47, true},
    {"end", 0x4F, true},
    {"pgup", 0x49, true},
    {"pgdn", 0x51, true},
    {"up", 0x48, true},
    {"down", 0x50, true},
    {"left", 0x4B, true},
    {"right", 0x4D, true},
    {"printscreen", 0x37, true, 0, 0, KeyFraming::kPrintScreen},
    {"pause", 0x45, false, 0, 0, KeyFraming::kPause},
});

// The caller passes the code with or without the break bit, so one helper serves both directions.
// The prefix is the same for both: kpenter gives E0 1C down and E0 9C up.
std::vector<uint8_t> plain_bytes(const Key& key, uint8_t code) {
  if (key.extended) return {kPrefixE0, code};
  return {code};
}

}  // namespace

std::span<const Key> all_keys() {
  return kKeys;
}

// Names must match exactly, including case: "F1" finds nothing, and the caller gets null.
const Key* find_key(std::string_view name) {
  // Bound by reference because the address is returned; a pointer to a loop copy would dangle.
  for (const Key& k : kKeys) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

std::vector<uint8_t> make_bytes(const Key& key) {
  switch (key.framing) {
    case KeyFraming::kPrintScreen:
      return {kPrefixE0, 0x2A, kPrefixE0, key.scan_code};
    case KeyFraming::kPause:
      // 9D and C5 are 1D and 45 with the break bit set, so the press already carries its own
      // release. That is why break_bytes has nothing left to send.
      return {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    case KeyFraming::kPlain:
      break;
  }
  return plain_bytes(key, key.scan_code);
}

std::vector<uint8_t> break_bytes(const Key& key) {
  // The OR works in int; the cast back to a byte lets the braced list below take it without
  // narrowing.
  const auto code = static_cast<uint8_t>(key.scan_code | kBreakBit);
  switch (key.framing) {
    case KeyFraming::kPrintScreen:
      // Undoes the press in reverse order: the key first (37h becomes B7h), then the fake Shift
      // (2Ah becomes AAh).
      return {kPrefixE0, code, kPrefixE0, 0xAA};
    case KeyFraming::kPause:
      return {};
    case KeyFraming::kPlain:
      break;
  }
  return plain_bytes(key, code);
}

std::optional<KeyForChar> key_for_char(char c) {
  // Zero marks "types nothing" in the table, so without this test it would match lctrl.
  if (c == 0) return std::nullopt;
  // Unshifted characters are searched through the whole table first, so a space, listed in both
  // columns, comes back without Shift.
  for (const Key& k : kKeys) {
    if (k.plain == c) return KeyForChar{&k, false};
  }
  // Reached only by characters that need Shift or that no key types: 'A' gives the key "a" with
  // Shift, '\n' gives nothing.
  for (const Key& k : kKeys) {
    if (k.shifted == c) return KeyForChar{&k, true};
  }
  return std::nullopt;
}

}  // namespace machine
