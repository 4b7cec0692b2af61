// Key names, their scan code bytes and the keys that type characters.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "machine/keys.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A key name from a script becomes bytes through find_key, then make_bytes or break_bytes; each
// row pins both results for one key.
TEST(KeyboardKeysTest, NamedKeysSendTheirMakeAndBreakBytes) {
  struct Case {
    const char* name;
    Bytes make;
    Bytes release;
  };
  // For plain keys the release is the make code with bit 7 set: lshift 2Ah gives AAh. An E0h
  // prefix is repeated unchanged, so home releases as E0 C7. Print Screen releases its two parts
  // in reverse order, and Pause carries its release bytes inside the make, which leaves its break
  // empty.
  const auto cases = std::to_array<Case>({
      {"esc", {0x01}, {0x81}},
      {"a", {0x1E}, {0x9E}},
      {"0", {0x0B}, {0x8B}},
      {"f1", {0x3B}, {0xBB}},
      {"f11", {0x57}, {0xD7}},
      {"f12", {0x58}, {0xD8}},
      {"lshift", {0x2A}, {0xAA}},
      {"rshift", {0x36}, {0xB6}},
      {"lctrl", {0x1D}, {0x9D}},
      {"rctrl", {0xE0, 0x1D}, {0xE0, 0x9D}},
      {"lalt", {0x38}, {0xB8}},
      {"ralt", {0xE0, 0x38}, {0xE0, 0xB8}},
      {"kp7", {0x47}, {0xC7}},
      {"home", {0xE0, 0x47}, {0xE0, 0xC7}},
      {"insert", {0xE0, 0x52}, {0xE0, 0xD2}},
      {"delete", {0xE0, 0x53}, {0xE0, 0xD3}},
      {"up", {0xE0, 0x48}, {0xE0, 0xC8}},
      {"right", {0xE0, 0x4D}, {0xE0, 0xCD}},
      {"kpenter", {0xE0, 0x1C}, {0xE0, 0x9C}},
      {"kpslash", {0xE0, 0x35}, {0xE0, 0xB5}},
      {"kpstar", {0x37}, {0xB7}},
      {"kpperiod", {0x53}, {0xD3}},
      {"grave", {0x29}, {0xA9}},
      {"backslash", {0x2B}, {0xAB}},
      {"printscreen", {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
      {"pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
  });
  for (const Case& c : cases) {
    const machine::Key* k = machine::find_key(c.name);
    // A missing name has to end the test here, because the next lines dereference the pointer.
    ASSERT_NE(k, nullptr) << c.name;
    EXPECT_EQ(machine::make_bytes(*k), c.make) << c.name;
    EXPECT_EQ(machine::break_bytes(*k), c.release) << c.name;
  }
  // script_bytes relies on this null to report a misspelt key name.
  EXPECT_EQ(machine::find_key("hyper"), nullptr);
}

// Checks both directions: the listed names must be found, and the whole key table must be free of
// repeated names and repeated make sequences.
TEST(KeyboardKeysTest, EveryNameFrontEndsUseExistsOnceWithItsOwnCode) {
  std::vector<std::string> names = {
      "enter",    "esc",      "space",     "tab",        "backspace", "minus",     "equals",
      "lbracket", "rbracket", "semicolon", "apostrophe", "grave",     "backslash", "comma",
      "period",   "slash",    "lshift",    "rshift",     "lctrl",     "rctrl",     "lalt",
      "ralt",     "capslock", "numlock",   "scrolllock", "insert",    "delete",    "home",
      "end",      "pgup",     "pgdn",      "up",         "down",      "left",      "right",
      "kpenter",  "kpplus",   "kpminus",   "kpstar",     "kpslash",   "kpperiod"};
  for (char c = 'a'; c <= 'z'; ++c) names.emplace_back(1, c);
  // Each digit adds two names, such as "7" and "kp7", because the keypad has keys of its own.
  for (char c = '0'; c <= '9'; ++c) {
    names.emplace_back(1, c);
    names.push_back(std::string("kp") + c);
  }
  for (int f = 1; f <= 12; ++f) names.push_back("f" + std::to_string(f));
  for (const std::string& n : names) EXPECT_NE(machine::find_key(n), nullptr) << n;

  std::set<std::string> seen_names;
  // Whole sequences are compared, so kp7 (47) and home (E0 47) count as different although their
  // last byte is the same.
  std::set<std::vector<uint8_t>> seen_bytes;
  for (const machine::Key& k : machine::all_keys()) {
    EXPECT_TRUE(seen_names.insert(std::string(k.name)).second) << k.name;
    EXPECT_TRUE(seen_bytes.insert(machine::make_bytes(k)).second) << k.name;
  }
}

TEST(KeyboardKeysTest, CharactersMapToTheirUsLayoutKey) {
  struct Case {
    char c;
    const char* key;
    bool shift;
  };
  const auto cases = std::to_array<Case>({
      {'a', "a", false},        {'A', "a", true},          {'1', "1", false},
      {'!', "1", true},         {'@', "2", true},          {'_', "minus", true},
      {'+', "equals", true},    {'{', "lbracket", true},   {'|', "backslash", true},
      {':', "semicolon", true}, {'"', "apostrophe", true}, {'~', "grave", true},
      {'<', "comma", true},     {'?', "slash", true},      {' ', "space", false},
      {'\r', "enter", false},   {'\t', "tab", false},      {'\b', "backspace", false},
      {'\x1B', "esc", false},
  });
  for (const Case& c : cases) {
    auto k = machine::key_for_char(c.c);
    // The character is printed as a number because several cases are control characters.
    ASSERT_TRUE(k) << static_cast<int>(c.c);
    EXPECT_EQ(k->key->name, c.key) << c.c;
    EXPECT_EQ(k->shift, c.shift) << c.c;
  }
  // Enter stands for carriage return, so a line feed has no key.
  for (char c : {'\0', '\n', '\x7F', '\x01'}) {
    EXPECT_FALSE(machine::key_for_char(c)) << static_cast<int>(c);
  }
  // Covers 20h to 7Eh without gaps; the translation test types this same range.
  for (int c = 0x20; c < 0x7F; ++c) {
    EXPECT_TRUE(machine::key_for_char(static_cast<char>(c))) << c;
  }
}

}  // namespace
