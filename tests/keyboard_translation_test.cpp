// What the keys store: scripts typed through the keyboard controller, read back with the
// enhanced (10h/11h) and the standard (00h/01h) functions of INT 16h.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "keyboard_test_rig.h"

namespace {

using keyboard_testing::KeyboardRig;

std::string hex_words(const std::vector<uint16_t>& words) {
  std::string out;
  for (uint16_t w : words) {
    char text[6];
    std::snprintf(text, sizeof text, "%04X", w);
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

struct Case {
  const char* script;
  const char* enhanced;  // words read with 11h/10h
  const char* standard;  // words read with 01h/00h
};

constexpr auto kCases = std::to_array<Case>({
    // Letters, Shift and CapsLock; CapsLock leaves digits and punctuation alone.
    {"a", "1E61", "1E61"},
    {"+lshift a -lshift", "1E41", "1E41"},
    {"+rshift z", "2C5A", "2C5A"},
    {"capslock a", "1E41", "1E41"},
    {"capslock +lshift a", "1E61", "1E61"},
    {"capslock 1 +lshift 1", "0231 0221", "0231 0221"},
    {"+lshift 2 6 minus equals", "0340 075E 0C5F 0D2B", "0340 075E 0C5F 0D2B"},
    {"grave +lshift grave", "2960 297E", "2960 297E"},
    {"capslock semicolon +rshift apostrophe", "273B 2822", "273B 2822"},
    {"lbracket rbracket backslash comma period slash", "1A5B 1B5D 2B5C 332C 342E 352F",
     "1A5B 1B5D 2B5C 332C 342E 352F"},
    {"enter esc backspace tab space", "1C0D 011B 0E08 0F09 3920", "1C0D 011B 0E08 0F09 3920"},
    {"+lshift tab", "0F00", "0F00"},
    {"+a +a +a", "1E61 1E61 1E61", "1E61 1E61 1E61"},
    {"$9E $AA $E0 $C8", "", ""},  // releases store nothing
    // Ctrl: control characters; Ctrl wins over Shift, Alt over Ctrl.
    {"+lctrl a z lbracket backslash rbracket 6 minus", "1E01 2C1A 1A1B 2B1C 1B1D 071E 0C1F",
     "1E01 2C1A 1A1B 2B1C 1B1D 071E 0C1F"},
    {"+rctrl enter backspace 2 1", "1C0A 0E7F 0300", "1C0A 0E7F 0300"},
    {"+lctrl tab", "9400", ""},
    {"+lctrl +lshift a", "1E01", "1E01"},
    {"+lctrl +lalt a", "1E00", "1E00"},
    // Alt: scan code with character 00h; combinations new on the enhanced keyboard are
    // skipped by the standard functions.
    {"+lalt a 1 0 minus equals", "1E00 7800 8100 8200 8300", "1E00 7800 8100 8200 8300"},
    {"+ralt space", "3920", "3920"},
    {"+lalt lbracket backspace esc enter kpstar tab", "1A00 0E00 0100 1C00 3700 A500", ""},
    // Alt+keypad: decimal code, modulo 256, delivered when Alt goes up.
    {"+lalt kp1 kp2 kp3 -lalt", "007B", "007B"},
    {"+lalt kp2 kp4 kp0 -lalt", "00F0", "00F0"},
    {"+lalt kp3 kp0 kp0 -lalt", "002C", "002C"},
    {"+lalt kp6 a kp5 -lalt", "1E00 0005", "1E00 0005"},
    {"+lalt kp1 +ralt kp2 -ralt -lalt", "000C", "000C"},
    // Keypad: NumLock and Shift pick digit or cursor function.
    {"kp7 kp5 kp0 kpperiod", "4700 4C00 5200 5300", "4700 5200 5300"},
    {"numlock kp7 kp5 kp0 kpperiod", "4737 4C35 5230 532E", "4737 4C35 5230 532E"},
    {"numlock +lshift kp7 -lshift kp7", "4700 4737", "4700 4737"},
    {"+lshift kp7", "4737", "4737"},
    {"kpstar kpminus kpplus", "372A 4A2D 4E2B", "372A 4A2D 4E2B"},
    {"kpenter kpslash", "E00D E02F", "1C0D 352F"},
    {"+lctrl kpenter kpslash", "E00A 9500", "1C0A"},
    {"+lctrl kp9 kp8", "8400 8D00", "8400"},
    {"numlock +lctrl kp7", "7700", "7700"},
    // Grey keys: E0h character for the enhanced functions, 00h for the standard ones.
    {"up down left right home end pgup pgdn insert delete",
     "48E0 50E0 4BE0 4DE0 47E0 4FE0 49E0 51E0 52E0 53E0",
     "4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300"},
    {"numlock up +lshift up", "48E0 48E0", "4800 4800"},
    {"$E0 $2A up $E0 $AA", "48E0", "4800"},
    {"+lctrl left up pgup", "73E0 8DE0 84E0", "7300 8400"},
    {"+lalt home delete kpenter", "9700 A300 A600", ""},
    // Function keys; F11 and F12 exist only for the enhanced functions.
    {"f1 f10 f11 f12 a", "3B00 4400 8500 8600 1E61", "3B00 4400 1E61"},
    {"+lshift f1 f10 f11 f12", "5400 5D00 8700 8800", "5400 5D00"},
    {"+rctrl f1 f10 f11 f12", "5E00 6700 8900 8A00", "5E00 6700"},
    {"+lalt f1 f10 f11 f12", "6800 7100 8B00 8C00", "6800 7100"},
    // Print Screen and Pause carry prefixes that must not leave Shift or Ctrl behind.
    {"printscreen a", "1E61", "1E61"},
    {"+lctrl printscreen", "7200", "7200"},
    {"pause a", "1E61", "1E61"},
});

TEST(KeyboardTranslationTest, KeysStoreTheirWordsForEnhancedAndStandardReads) {
  for (const Case& c : kCases) {
    {
      KeyboardRig rig;
      rig.type(c.script);
      EXPECT_EQ(hex_words(rig.read_enhanced()), c.enhanced) << "enhanced: " << c.script;
    }
    {
      KeyboardRig rig;
      rig.type(c.script);
      EXPECT_EQ(hex_words(rig.read_standard()), c.standard) << "standard: " << c.script;
    }
  }
}

TEST(KeyboardTranslationTest, EveryPrintableCharacterTypesItselfThroughItsKey) {
  std::string all;
  for (int c = 0x20; c < 0x7F; ++c) all += static_cast<char>(c);
  all += "\r\t\b\x1B";
  constexpr std::size_t kBufferKeys = 15;
  for (std::size_t at = 0; at < all.size(); at += kBufferKeys) {
    const std::string chunk = all.substr(at, kBufferKeys);
    KeyboardRig rig;
    std::string script;
    for (char c : chunk) {
      auto k = machine::key_for_char(c);
      ASSERT_TRUE(k) << "no key for " << static_cast<int>(c);
      std::string name(k->key->name);
      script += k->shift ? " +lshift " + name + " -lshift" : " " + name;
    }
    rig.type(script);
    std::string typed;
    for (uint16_t w : rig.read_enhanced()) typed += static_cast<char>(w & 0xFF);
    EXPECT_EQ(typed, chunk);
  }
}

}  // namespace
