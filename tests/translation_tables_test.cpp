// Every key of every delivered layout table, typed through the keyboard controller, the
// BIOS and the driver's keyboard handler and read back with INT 16h: the five built-in
// tables in layout table 1 (chosen by the command letter) in Cyrillic mode, and the
// Latin table in Latin national mode. Entries 00h leave the BIOS's own key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/keyboard_driver_rig.h"
#include "support/keyboard_driver_tables.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;
using keyboard_driver_testing::Layout;
using keyboard_driver_testing::LayoutBytes;

struct Typed {
  uint8_t scan;
  bool shift;
  uint16_t word;
};

// The layout keys that type: 02h-35h without Ctrl (1Dh) and left Shift (2Ah).
std::vector<uint8_t> typing_scan_codes() {
  std::vector<uint8_t> codes;
  for (uint8_t s = common::kFirstLayoutScanCode; s <= common::kLastLayoutScanCode; ++s) {
    if (s != 0x1D && s != 0x2A) codes.push_back(s);
  }
  return codes;
}

// Each key plain and with left Shift, in batches the 15-key BIOS buffer holds.
std::vector<Typed> type_every_key(KeyboardDriverRig& rig) {
  std::vector<Typed> typed;
  std::string script;
  int pending = 0;
  auto flush = [&] {
    rig.type(script);
    std::vector<uint16_t> words = rig.read_keys();
    EXPECT_EQ(words.size(), static_cast<std::size_t>(pending)) << script;
    for (std::size_t i = 0; i < words.size() && i < static_cast<std::size_t>(pending); ++i) {
      typed[typed.size() - pending + i].word = words[i];
    }
    script.clear();
    pending = 0;
  };
  for (uint8_t scan : typing_scan_codes()) {
    for (bool shift : {false, true}) {
      const std::string key = keyboard_driver_testing::key_name(scan);
      script += shift ? " +lshift " + key + " -lshift" : " " + key;
      typed.push_back({scan, shift, 0});
      if (++pending == 14) flush();
    }
  }
  if (pending) flush();
  return typed;
}

std::string describe(const Typed& t) {
  char text[64];
  std::snprintf(text, sizeof text, "scan %02Xh%s: got %04X", t.scan, t.shift ? " with Shift" : "",
                t.word);
  return text;
}

struct TableCase {
  Layout layout;
  const char* tail;       // the command letter that puts the layout into table 1
  const char* into_mode;  // the hot keys that make it translate
  uint16_t slot;          // where it translates from
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const TableCase& c, std::ostream* os) {
  *os << keyboard_driver_testing::layout_name(c.layout);
}

class TranslationTables : public testing::TestWithParam<TableCase> {};

TEST_P(TranslationTables, EveryKeyGivesItsEntryOrTheBiosKey) {
  const TableCase& c = GetParam();
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kConfigured, c.tail);
  const LayoutBytes expected = keyboard_driver_testing::expected_layout(c.layout);

  // Byte for byte as the layout is described, title included.
  LayoutBytes resident{};
  rig.block().read_bytes(c.slot, resident);
  EXPECT_EQ(resident, expected);

  // Freshly installed, the driver passes every key: what the BIOS makes of them.
  ASSERT_FALSE(rig.cyrillic_on());
  ASSERT_TRUE(rig.latin_off());
  const std::vector<Typed> bios = type_every_key(rig);

  rig.type(c.into_mode);
  ASSERT_EQ(rig.active_table(), c.slot);
  const std::vector<Typed> translated = type_every_key(rig);
  ASSERT_EQ(translated.size(), bios.size());

  for (std::size_t i = 0; i < translated.size(); ++i) {
    const Typed& t = translated[i];
    const uint8_t entry = keyboard_driver_testing::layout_entry(expected, t.scan, t.shift);
    const uint16_t want =
        entry == 0 ? bios[i].word : static_cast<uint16_t>((bios[i].word & 0xFF00) | entry);
    EXPECT_EQ(t.word, want) << describe(t);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Delivered, TranslationTables,
    testing::Values(TableCase{Layout::kPhoneticPlus, "Q", "lctrl", common::kLayoutTable1},
                    TableCase{Layout::kBds, "B", "lctrl", common::kLayoutTable1},
                    TableCase{Layout::kGost, "G", "lctrl", common::kLayoutTable1},
                    TableCase{Layout::kPhonetic, "E", "lctrl", common::kLayoutTable1},
                    TableCase{Layout::kPhoneticAlt, "Y", "lctrl", common::kLayoutTable1},
                    // Transl. Table toggle (Ctrl + right Shift) in Latin: Latin national.
                    TableCase{Layout::kLatin, "", "+lctrl rshift -lctrl", common::kLayoutTable3}),
    [](const testing::TestParamInfo<TableCase>& p) {
      return std::string(keyboard_driver_testing::layout_name(p.param.layout));
    });

}  // namespace
