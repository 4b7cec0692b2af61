// A paste is text: every character of it, punctuation and digits included, reaches the
// program as that character, typed by the key the driver's active layout turns into it,
// whichever layout that is. Typed characters keep the US keys (the headless `type`).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/data_block.h"
#include "config/translate_table_file.h"
#include "frontends/resident_layout.h"
#include "frontends/typing_queue.h"
#include "machine/codepage.h"
#include "machine/utf8.h"
#include "support/keyboard_driver_rig.h"

namespace {

using frontends::CharacterMeaning;
using frontends::ScheduledByte;
using frontends::TypingQueue;
using keyboard_driver_testing::KeyboardDriverRig;

// The text as the BIOS buffer holds it: the driver's code page.
std::string in_code_page(std::u32string_view text) {
  std::string codes;
  for (char32_t c : text) {
    codes += static_cast<char>(machine::unicode_to_driver_codepage(c).value());
  }
  return codes;
}

std::u32string decoded(std::string_view utf8) {
  std::u32string text;
  while (!utf8.empty()) text += machine::take_utf8(utf8).value();
  return text;
}

// The translate table file of the ready drive folder, put into layout table 1 of the
// resident copy: Cyrillic mode then types through it.
void load_table_file(KeyboardDriverRig& rig, const std::string& name) {
  std::ifstream in(std::string(TAVRIK_BUILT_DRIVE) + "/" + name, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  const std::optional<config::TranslationBytes> table = config::parse_translate_table(file);
  ASSERT_TRUE(table) << name;
  rig.machine().memory().load(machine::linear(rig.segment(), common::kLayoutTable1), *table);
}

// The text pasted through the queue, the program reading the BIOS buffer as it fills.
std::string pasted_and_read(KeyboardDriverRig& rig, TypingQueue& queue, std::string_view utf8) {
  machine::Machine& m = rig.machine();
  queue.push_text(utf8, m.clock());
  std::string read;
  for (int round = 0; round < 400 && queue.waiting() > 0; ++round) {
    for (const ScheduledByte& b : queue.feed(m.memory(), m.keyboard().idle(), m.clock())) {
      m.keyboard().enqueue(b.byte, b.clock);
    }
    rig.wait_ticks(1);
    read += rig.read_text();
  }
  rig.wait_ticks(2);
  return read + rig.read_text();
}

struct LayoutCase {
  const char* name;
  const char* tvk_tail;    // the command letter the driver starts with
  const char* table_file;  // put into layout table 1 when set
  const char* text;
};

class PasteThroughLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(PasteThroughLayout, EveryCharacterArrivesAsItself) {
  const LayoutCase& c = GetParam();
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured, c.tvk_tail);
  if (c.table_file) load_table_file(rig, c.table_file);
  rig.type("lctrl");  // Cyrillic on, layout table 1
  ASSERT_TRUE(rig.cyrillic_on());
  TypingQueue queue("Win+X");
  EXPECT_EQ(pasted_and_read(rig, queue, c.text), in_code_page(decoded(c.text)));
  EXPECT_EQ(queue.notice(rig.machine().clock()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PasteThroughLayout,
    testing::Values(
        LayoutCase{"Bds", "B", nullptr, "Цена: 1250 лв., срок 14 дни. Въпрос? \"Да\" (1+1=2); 50%"},
        LayoutCase{"Russian", "", "RUJCUKEN.TBL",
                   "Цена: 1250 руб., срок 14 дней. Вопрос? \"Да\" (1+1=2); 50%"},
        LayoutCase{"PhoneticPlus", "Q", nullptr, "Това е: добре, нали? 7 ученици; 3+4=7."},
        LayoutCase{"Gost", "G", nullptr, "Цена: 100 руб., № 5; (да)."}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(PasteAsText, ACharacterNoKeyGivesIsSkippedAndNamedTheRestArrives) {
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured, "B");
  rig.type("lctrl");
  TypingQueue queue("Win+X");
  // Every letter key of the BDS layout gives a Cyrillic letter: no key gives a Latin one.
  EXPECT_EQ(pasted_and_read(rig, queue, "да, OK!"), in_code_page(U"да, !"));
  EXPECT_EQ(queue.notice(rig.machine().clock()),
            "no key types 'O' (U+004F); 2 characters not typed");
}

TEST(PasteAsText, WithoutTranslationCapsLockIsTakenIntoAccount) {
  KeyboardDriverRig rig;
  rig.type("capslock");
  TypingQueue queue("Win+X");
  EXPECT_EQ(pasted_and_read(rig, queue, "Abc, Def."), "Abc, Def.");
}

// What each meaning types for the characters that differ: typed, the US key whatever the
// driver makes of it; as text, the key that gives the character.
TEST(PasteAsText, TypedAsciiKeepsItsUsKeyAndTextTakesTheLayoutsKey) {
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured, "B");
  rig.type("lctrl");
  struct Case {
    char32_t character;
    CharacterMeaning meaning;
    const char* key;
    bool shift;
  };
  for (const Case& c : {
           Case{U':', CharacterMeaning::kTyped, "semicolon", true},
           Case{U':', CharacterMeaning::kText, "7", true},
           Case{U'.', CharacterMeaning::kTyped, "period", false},
           Case{U'.', CharacterMeaning::kText, "equals", false},
           Case{U'?', CharacterMeaning::kText, "2", true},
           Case{U'*', CharacterMeaning::kText, "kpstar", false},
           Case{U'1', CharacterMeaning::kText, "1", false},
           Case{U'\r', CharacterMeaning::kText, "enter", false},
       }) {
    const std::optional<machine::KeyForChar> k =
        frontends::key_typing(rig.machine().memory(), c.character, c.meaning);
    const std::string what = frontends::describe_character(c.character) +
                             (c.meaning == CharacterMeaning::kText ? " as text" : " typed");
    ASSERT_TRUE(k) << what;
    EXPECT_EQ(k->key->name, c.key) << what;
    EXPECT_EQ(k->shift, c.shift) << what;
  }
}

// The national Latin table (German, from the file) gives code page 437's letters: ä is
// 84h there, typed by the left bracket key, and Y and Z change places.
TEST(PasteAsText, TheNationalLatinTableTypesItsOwnCodePage) {
  KeyboardDriverRig rig;
  rig.type("+lctrl +rshift -rshift -lctrl");  // Cyrillic off: the national Latin layout
  ASSERT_FALSE(rig.cyrillic_on());
  ASSERT_EQ(rig.active_table(), common::kLayoutTable3);
  TypingQueue queue("Win+X");
  EXPECT_EQ(pasted_and_read(rig, queue, "Zäh, yes! Öl"), "Z\x84h, yes! \x99l");
  EXPECT_EQ(queue.notice(rig.machine().clock()), "");
}

// CapsLock exchanges a key's halves when both are letters as the driver counts them,
// E0h-EFh included: a table giving α (E0h) and ß (E1h) on Q types each by the right half.
TEST(PasteAsText, CapsLockExchangesHalvesOfLettersAsTheDriverCountsThem) {
  KeyboardDriverRig rig;
  const uint32_t table = machine::linear(rig.segment(), common::kLayoutTable1);
  const int q = common::layout_key_index(0x10);
  rig.machine().memory().load(table + q, std::vector<uint8_t>{0xE1});  // with Shift
  rig.machine().memory().load(table + common::kLayoutKeys + q, std::vector<uint8_t>{0xE0});
  rig.type("lctrl capslock");
  ASSERT_TRUE(rig.cyrillic_on());
  TypingQueue queue("Win+X");
  EXPECT_EQ(pasted_and_read(rig, queue, "\u03B1\u00DF\u03B1"), "\xE0\xE1\xE0");
}

}  // namespace
