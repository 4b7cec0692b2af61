// The rules of the translation of a stored key: the CapsLock rule and its exceptions,
// Ctrl and Alt passing, keys outside the main block, entries 00h, the BIOS marks E0h
// and F0h, and a full buffer.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/keyboard/key_translation.h"
#include "support/keyboard_driver_rig.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;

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

TEST(TranslationIsLetter, TakesTheFourRangesOnly) {
  struct Case {
    uint8_t c;
    bool letter;
  };
  constexpr auto kCases = std::to_array<Case>({
      {0x00, false},
      {0x40, false},
      {0x41, true},
      {0x5A, true},
      {0x5B, false},
      {0x5F, false},
      {0x60, true},
      {0x7A, true},
      {0x7B, false},
      {0x7F, false},
      {0x80, true},
      {0xBF, true},
      {0xC0, false},
      {0xDF, false},
      {0xE0, true},
      {0xEF, true},
      {0xF0, false},
      {0xFF, false},
  });
  for (const Case& k : kCases) EXPECT_EQ(driver::is_letter(k.c), k.letter) << int{k.c};
}

struct RuleCase {
  const char* name;
  const char* tail;  // command letter: the layout pair
  const char* into;  // hot keys from the fresh driver into the mode
  const char* keys;
  const char* words;  // read back with INT 16h 10h
};

constexpr const char* kCyrillic = "lctrl";
constexpr const char* kLatinNational = "+lctrl rshift -lctrl";

constexpr auto kRuleCases = std::to_array<RuleCase>({
    // BDS: the Q key is not a letter with Shift, so CapsLock leaves it; W is.
    {"BdsQKeyIgnoresCapsLock", "B", kCyrillic, "q +lshift q -lshift capslock q +lshift q -lshift",
     "102C 1027 102C 1027"},
    {"BdsLetterKeyFollowsCapsLock", "B", kCyrillic,
     "w +lshift w -lshift capslock w +rshift w -rshift", "11B3 1193 1193 11B3"},
    // BDS digits: plain digits, Shift+2 "?", Shift+1 and Shift+5 the BIOS's own, = a stop.
    {"BdsDigitRow", "B", kCyrillic, "2 +lshift 2 1 5 -lshift equals", "0332 033F 0221 0625 0D2E"},
    // Phonetic plus: Shift+2 the small э, plain 2 a digit; CapsLock changes neither.
    {"PhoneticPlusDigitLetters", "Q", kCyrillic, "2 +lshift 2 -lshift capslock 2 +lshift 2 -lshift",
     "0332 03BD 0332 03BD"},
    // GOST: Shift+digit the digit, plain 1 the numero sign; = has letters on both halves.
    {"GostDigitsAndEquals", "G", kCyrillic,
     "1 +lshift 1 -lshift equals capslock equals +lshift equals -lshift",
     "02D5 0231 0D56 0D49 0D56"},
    // Latin national: Y and Z exchanged, umlauts and sharp s; § on Shift+2.
    {"LatinNationalKeys", "", kLatinNational,
     "y +lshift y -lshift z lbracket +lshift lbracket rbracket -lshift grave backslash "
     "+lshift backslash 2 -lshift 2 d",
     "157A 155A 2C79 1A84 1A8E 1B9A 29E1 2B94 2B99 0315 0332 2064"},
    {"LatinNationalCapsLock", "", kLatinNational, "capslock y lbracket grave 2 +lshift 2 -lshift",
     "155A 1A8E 29E1 0332 0315"},
    // Ctrl and Alt, either side, pass as the BIOS made them.
    {"CtrlAndAltPass", "B", kCyrillic,
     "+lctrl q -lctrl +lalt q -lalt +rctrl w -rctrl +ralt w -ralt", "1011 1000 1117 1100"},
    {"CtrlShiftAndAltShiftPass", "B", kCyrillic, "+lshift +lctrl d -lctrl +lalt d -lalt -lshift",
     "2004 2000"},
});

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

class TranslationRules : public testing::TestWithParam<RuleCase> {};

TEST_P(TranslationRules, StoresTheTranslatedWords) {
  const RuleCase& c = GetParam();
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured, c.tail);
  rig.type(c.into);
  ASSERT_TRUE(rig.read_keys().empty());
  rig.type(c.keys);
  EXPECT_EQ(hex_words(rig.read_keys()), c.words);
}

INSTANTIATE_TEST_SUITE_P(Keys, TranslationRules, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<RuleCase>& p) { return p.param.name; });

TEST(TranslationRulesCtrl, CtrlWithAKeyLeavesTheModeAlone) {
  KeyboardDriverRig rig;
  rig.type("lctrl");
  ASSERT_TRUE(rig.cyrillic_on());
  rig.type("+lctrl c -lctrl +rctrl c -rctrl");
  EXPECT_TRUE(rig.cyrillic_on());
  EXPECT_EQ(hex_words(rig.read_keys()), "2E03 2E03");
}

TEST(TranslationRulesRange, KeysOutsideTheMainBlockPass) {
  const char* keys =
      "space esc f1 f12 kp7 kp5 kpstar kpminus kpplus kpslash kpenter up insert "
      "+lshift space kp7 -lshift";
  KeyboardDriverRig rig;
  rig.type(keys);
  const std::string latin = hex_words(rig.read_keys());
  rig.type("lctrl");
  ASSERT_TRUE(rig.cyrillic_on());
  rig.type(keys);
  EXPECT_EQ(hex_words(rig.read_keys()), latin);
  EXPECT_NE(latin, "");
}

// A custom table may deliver the characters the BIOS uses as marks: the entry then
// loses its scan code, so that neither read function drops or changes it.
TEST(TranslationRulesMarks, GreyAndEnhancedMarksLoseTheScanCode) {
  KeyboardDriverRig rig;
  const uint16_t a = common::kLayoutTable1 + common::layout_key_index(0x1E);
  rig.block().set(common::Field<uint8_t>{static_cast<uint16_t>(a + common::kLayoutKeys)}, 0xE0);
  rig.block().set(common::Field<uint8_t>{a}, 0xF0);
  rig.type("lctrl");
  rig.type("a +lshift a -lshift");
  EXPECT_EQ(hex_words(rig.read_keys()), "00E0 00F0");
  rig.type("a +lshift a -lshift");
  EXPECT_EQ(hex_words(rig.read_keys_standard()), "00E0 00F0");
}

TEST(TranslationRulesBuffer, AKeyTheFullBufferDropsIsNotTranslated) {
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured, "B");
  rig.type("lctrl");
  std::string keys;
  for (int i = 0; i < 16; ++i) keys += " d";
  rig.type(keys);
  std::vector<uint16_t> stored(15, 0x20A0);
  EXPECT_EQ(rig.read_keys(), stored);
  rig.type("d");
  EXPECT_EQ(hex_words(rig.read_keys()), "20A0");
}

}  // namespace
