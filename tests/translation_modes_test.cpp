// The three translation modes and every move between them, made with the hot keys as
// a user makes them: CYRILLIC SWITCH (Ctrl) and Transl. Table toggle (Ctrl + right
// Shift). The configured file loads phonetic into layout table 1 and BDS into table 2.
// And the Bulgarian pangram typed in the BDS and the phonetic layouts.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "machine/keys.h"
#include "support/keyboard_driver_rig.h"
#include "support/keyboard_driver_tables.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;
using keyboard_driver_testing::Layout;

constexpr const char* kSwitch = "lctrl";
constexpr const char* kToggle = "+lctrl rshift -lctrl";

struct Step {
  const char* keys;
  bool cyrillic_on;
  bool latin_off;
  uint16_t active_table;
  uint16_t cyrillic_table;
  char16_t y_key;  // what the Y key gives now
};

constexpr uint16_t kTable1 = common::kLayoutTable1;
constexpr uint16_t kTable2 = common::kLayoutTable2;
constexpr uint16_t kTable3 = common::kLayoutTable3;

// Y: phonetic ъ (BAh), BDS щ (B9h), Latin national z, Latin plain y.
constexpr auto kSteps = std::to_array<Step>({
    {"", false, true, kTable1, kTable1, 'y'},        // freshly installed: Latin plain
    {kSwitch, true, true, kTable1, kTable1, 0xBA},   // Cyrillic on table 1
    {kToggle, true, true, kTable2, kTable2, 0xB9},   // table 2, cyrillic_table follows
    {kSwitch, false, true, kTable3, kTable2, 'y'},   // back to Latin plain
    {kSwitch, true, true, kTable2, kTable2, 0xB9},   // Cyrillic resumes on table 2
    {kToggle, true, true, kTable1, kTable1, 0xBA},   // and back to table 1
    {kSwitch, false, true, kTable3, kTable1, 'y'},   // Latin plain
    {kToggle, false, false, kTable3, kTable1, 'z'},  // Latin national
    {kSwitch, true, false, kTable1, kTable1, 0xBA},  // Cyrillic from Latin national
    {kSwitch, false, false, kTable3, kTable1, 'z'},  // back to Latin national
    {kToggle, false, true, kTable1, kTable1, 'y'},   // Latin plain again
});

TEST(TranslationModes, HotKeysMoveBetweenTheModes) {
  KeyboardDriverRig rig;
  int n = 0;
  for (const Step& s : kSteps) {
    SCOPED_TRACE("step " + std::to_string(n++) + ": " + s.keys);
    rig.type(s.keys);
    EXPECT_EQ(rig.cyrillic_on(), s.cyrillic_on);
    EXPECT_EQ(rig.latin_off(), s.latin_off);
    EXPECT_EQ(rig.active_table(), s.active_table);
    EXPECT_EQ(rig.block().get(common::field::cyrillic_table), s.cyrillic_table);
    rig.type("y");
    const std::vector<uint16_t> keys = rig.read_keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], 0x1500 | s.y_key);
  }
}

// A second start loads new tables into the resident copy but keeps its pointers. Its
// own start through DOS has switched to Latin; the next switch resumes Cyrillic on
// table 2, now with the new contents.
TEST(TranslationModes, ASecondStartKeepsThePointersWithTheNewTables) {
  KeyboardDriverRig rig;
  rig.type(kSwitch);
  rig.type(kToggle);
  ASSERT_EQ(rig.active_table(), kTable2);
  rig.driver().run(testing_support::delivered_driver(tools::DriverBuild::kConfigured), "B");
  EXPECT_FALSE(rig.cyrillic_on());
  EXPECT_EQ(rig.block().get(common::field::cyrillic_table), kTable2);
  rig.type(kSwitch);
  EXPECT_EQ(rig.active_table(), kTable2);
  rig.type("y");  // table 2 now holds phonetic plus: ъ
  EXPECT_EQ(rig.read_keys(), std::vector<uint16_t>{0x15BA});
}

// The driver's code page: А-Я at 80h-9Fh, а-я at A0h-BFh, ASCII below 80h.
std::string code_page(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= u'А' && c <= u'я') {
      out += static_cast<char>(0x80 + (c - u'А'));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The keys that type `c` in `layout`: a table entry, or a key the table leaves to the
// BIOS whose US character it is.
std::optional<std::string> keys_for(const keyboard_driver_testing::LayoutBytes& layout, char c) {
  for (const machine::Key& k : machine::all_keys()) {
    if (k.extended || k.scan_code < common::kFirstLayoutScanCode ||
        k.scan_code > common::kLastLayoutScanCode) {
      continue;
    }
    for (bool shift : {false, true}) {
      const uint8_t entry = keyboard_driver_testing::layout_entry(layout, k.scan_code, shift);
      const char bios = shift ? k.shifted : k.plain;
      if ((entry != 0 && entry == static_cast<uint8_t>(c)) || (entry == 0 && bios == c)) {
        const std::string name(k.name);
        return shift ? "+lshift " + name + " -lshift" : name;
      }
    }
  }
  return c == ' ' ? std::optional<std::string>("space") : std::nullopt;
}

struct PangramCase {
  const char* tail;
  Layout layout;
};

class TranslationPangram : public testing::TestWithParam<PangramCase> {};

TEST_P(TranslationPangram, TypesExactlyItsCodes) {
  const std::string want = code_page(u"Ах, чудна българска земьо, полей цъфтящи жита.");
  const keyboard_driver_testing::LayoutBytes layout =
      keyboard_driver_testing::expected_layout(GetParam().layout);
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured,
                        GetParam().tail);
  rig.type(kSwitch);
  std::string got;
  std::string script;
  for (std::size_t i = 0; i < want.size(); ++i) {
    std::optional<std::string> keys = keys_for(layout, want[i]);
    ASSERT_TRUE(keys) << "no key types character " << i;
    script += " " + *keys;
    if (i % 12 == 11 || i + 1 == want.size()) {
      rig.type(script);
      got += rig.read_text();
      script.clear();
    }
  }
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TranslationPangram,
                         testing::Values(PangramCase{"B", Layout::kBds},
                                         PangramCase{"E", Layout::kPhonetic}),
                         [](const testing::TestParamInfo<PangramCase>& p) {
                           return std::string(keyboard_driver_testing::layout_name(p.param.layout));
                         });

// Programs reading through DOS get the same characters: INT 21h AH=07h.
TEST(TranslationModes, DosConsoleInputGetsTheTranslatedCharacters) {
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured, "B");
  rig.type(kSwitch);
  rig.type("+lshift d -lshift h");
  std::string got;
  for (int i = 0; i < 2; ++i) {
    platform::Registers in;
    in.ax = 0x0700;
    got += static_cast<char>(rig.machine().run_interrupt(0x21, in).al());
  }
  EXPECT_EQ(got, code_page(u"Аг"));
}

}  // namespace
