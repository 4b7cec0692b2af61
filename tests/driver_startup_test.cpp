// Start-up of TVK.EXE through DOS on each adapter: what it prints and finds, the vectors
// it hooks, the state it prepares, the layout pair it loads and the memory it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "driver/core/startup_layout.h"
#include "support/driver_rig.h"
#include "tools/image_builder_layout_tables.h"

namespace {

namespace f = common::field;
using machine::AdapterKind;
using testing_support::DriverRig;
using tools::DriverBuild;
using Bytes = std::vector<uint8_t>;

constexpr char kBanner[] = "Tavrik Cyrillic driver, version 1.0\r\n";

Bytes builtin(driver::BuiltinTable t) {
  tools::LayoutTableBytes b = tools::builtin_layout_table(t);
  return Bytes(b.begin(), b.end());
}

Bytes layout_table(testing_support::InspectedBlock& block, int number) {
  Bytes t(115);
  block.read_bytes(f::layout_table(number), t);
  return t;
}

struct AdapterCase {
  const char* name;
  AdapterKind adapter;
  DriverBuild build;
  std::string line;      // what follows the banner
  uint8_t adapter_bits;  // mode_flags 10h, 80h and 04h after start-up
  uint16_t paragraphs;   // kept, PSP included
};

void PrintTo(const AdapterCase& c, std::ostream* os) {
  *os << c.name;
}

class DriverStartupAdapterTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(DriverStartupAdapterTest, PrintsFindsAndKeepsWhatTheAdapterCalls) {
  const AdapterCase& c = GetParam();
  DriverRig rig(c.adapter);
  EXPECT_EQ(rig.run(testing_support::delivered_driver(c.build)), 0x0300);  // resident, code 0
  EXPECT_EQ(rig.take_output(), kBanner + c.line);
  std::optional<uint16_t> segment = rig.resident_segment();
  ASSERT_TRUE(segment.has_value());
  auto block = rig.block_at(*segment);
  EXPECT_EQ(block.get(f::mode_flags) & 0x94, c.adapter_bits);
  const uint16_t psp = block.get(f::psp_seg);
  EXPECT_EQ(psp + 0x10, *segment);
  // One block: the environment went back to DOS.
  EXPECT_EQ(rig.blocks_owned_by(psp),
            (std::vector<std::pair<uint16_t, uint16_t>>{{psp, c.paragraphs}}));
  for (uint16_t h = 0; h < 5; ++h) {
    EXPECT_EQ(rig.machine().memory().peek(machine::linear(psp, 0x18 + h)), 0xFF) << "handle " << h;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DriverStartup, DriverStartupAdapterTest,
    ::testing::Values(AdapterCase{"VgaConfigured", AdapterKind::kVga, DriverBuild::kConfigured,
                                  "VGA Color video\r\n", 0x94, 0x29B},
                      AdapterCase{"VgaClean", AdapterKind::kVga, DriverBuild::kClean,
                                  "VGA Color video\r\n", 0x90, 0x11B},
                      AdapterCase{"EgaConfigured", AdapterKind::kEga, DriverBuild::kConfigured,
                                  "EGA Color video\r\n", 0x14, 0x29B},
                      AdapterCase{"EgaMonoKeepsThe26thLine", AdapterKind::kEgaMono,
                                  DriverBuild::kConfigured, "EGA Monochrome video\r\n", 0x14,
                                  0x29B},
                      AdapterCase{"CgaKeepsNoFonts", AdapterKind::kCga, DriverBuild::kConfigured,
                                  "Color video\r\n", 0x04, 0x11B},
                      AdapterCase{"MdaLosesThe26thLine", AdapterKind::kMda,
                                  DriverBuild::kConfigured, "Monochrome video\r\n", 0x00, 0x11B}),
    [](const auto& p) { return std::string(p.param.name); });

// The font table after start-up on each adapter of the configured file (ROM 16, ROM 8,
// loaded 16 at 10A7h, loaded 8 at 20A7h).
TEST(DriverStartupTest, FontTableGetsRomAddressesAndTheDriversSegment) {
  struct Case {
    AdapterKind adapter;
    std::array<uint8_t, 4> heights;
    bool completed;
  };
  for (Case c : {Case{AdapterKind::kVga, {16, 8, 16, 8}, true},
                 Case{AdapterKind::kEga, {0xFF, 8, 16, 8}, true},  // no 8x16 ROM font
                 Case{AdapterKind::kCga, {16, 8, 16, 8}, false}}) {
    DriverRig rig(c.adapter);
    rig.run(testing_support::delivered_driver(DriverBuild::kConfigured));
    const uint16_t segment = rig.resident_segment().value();
    auto block = rig.block_at(segment);
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_EQ(block.get(f::font_height(slot)), c.heights[slot]) << "slot " << slot;
    }
    const platform::FarPtr rom8 = block.get(f::font_data_ptr(1));
    EXPECT_EQ(rom8 != platform::FarPtr{}, c.completed);
    if (c.completed) {
      // The address the BIOS gives for its 8x8 font.
      platform::Registers in;
      in.ax = 0x1130;
      in.bx = 0x0300;
      platform::Registers bios = rig.bios_video(in);
      EXPECT_EQ(rom8, (platform::FarPtr{bios.es, bios.bp}));
    }
    EXPECT_EQ(block.get(f::font_data_ptr(2)),
              (platform::FarPtr{static_cast<uint16_t>(c.completed ? segment : 0), 0x10A7}));
    EXPECT_EQ(block.get(f::font_data_ptr(3)),
              (platform::FarPtr{static_cast<uint16_t>(c.completed ? segment : 0), 0x20A7}));
  }
}

TEST(DriverStartupTest, HooksTheSixVectorsInTableOrderAndPreparesItsState) {
  DriverRig rig(AdapterKind::kVga);
  machine::Memory& m = rig.machine().memory();
  const uint8_t interrupts[] = {0x13, 0x08, 0x09, 0x10, 0x21, 0x17};
  std::vector<platform::FarPtr> before;
  for (uint8_t v : interrupts) before.push_back({m.peek16(v * 4u + 2), m.peek16(v * 4u)});
  m.write(0x417, 0x20);  // NumLock on
  Bytes exe = testing_support::delivered_driver(DriverBuild::kConfigured);
  testing_support::file_block(exe).set(f::kbd_flags_b, common::kCyrillicOn);
  rig.run(exe);

  const uint16_t segment = rig.resident_segment().value();
  auto block = rig.block_at(segment);
  for (int i = 0; i < 6; ++i) {
    const uint8_t v = interrupts[i];
    EXPECT_EQ(block.get(f::vector_interrupt(i)), v);
    EXPECT_EQ(block.get(f::vector_previous(i)), before[i]) << "INT " << int{v};
    EXPECT_EQ((platform::FarPtr{m.peek16(v * 4u + 2), m.peek16(v * 4u)}),
              (platform::FarPtr{segment, block.get(f::vector_handler(i))}))
        << "INT " << int{v};
  }
  EXPECT_EQ(block.get(f::kbd_flags_b) & common::kCyrillicOn, 0);  // Latin at first
  EXPECT_EQ(block.get(f::shift_snapshot), 0x0820);                // NumLock, latin_off
  EXPECT_EQ(block.get(f::clock_year), 2026);  // the machine's DOS date: Tue 22 Dec 2026
  EXPECT_EQ(block.get(f::clock_month), 12);
  EXPECT_EQ(block.get(f::clock_day), 22);
  EXPECT_EQ(block.get(f::clock_weekday), 2);
  // VGA 80x25 text in 26th-line mode; the show call after the layout copy marked the
  // 26th line wanted and shown.
  EXPECT_EQ(block.get(f::mode_flags), 0x80 | 0x40 | 0x10 | 0x04 | 0x02 | 0x01);
  EXPECT_EQ(block.get(f::status_base), 4000);
  EXPECT_EQ(block.get(f::rows), 25);
  // A timer tick and a disk call pass through the chained hooks.
  const uint16_t ticks = m.peek16(0x46C);
  rig.machine().run_interrupt(0x08, {});
  platform::Registers disk;
  disk.ax = 0x0800;  // drive parameters
  disk.dx = 0x0080;
  disk.flags = 0x0202;
  platform::Registers out = rig.machine().run_interrupt(0x13, disk);
  EXPECT_FALSE(out.carry());
  EXPECT_TRUE(out.flag(platform::kInterruptFlag));
  EXPECT_EQ(m.peek16(0x46C), ticks + 1);
}

// The command letter against layout_choice: the pair that lands in layout tables 1 and 2.
struct PairCase {
  const char* name;
  std::string tail;
  uint8_t layout_choice;
  driver::BuiltinTable table1, table2;
};

void PrintTo(const PairCase& c, std::ostream* os) {
  *os << c.name;
}

class DriverStartupPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(DriverStartupPairTest, LoadsThePairOfTheLetterOrOfTheChoice) {
  const PairCase& c = GetParam();
  DriverRig rig(AdapterKind::kCga);
  Bytes exe = testing_support::delivered_driver(DriverBuild::kClean);
  testing_support::file_block(exe).set(f::layout_choice, c.layout_choice);
  rig.run(exe, c.tail);
  auto block = rig.block_at(rig.resident_segment().value());
  EXPECT_EQ(layout_table(block, 1), builtin(c.table1));
  EXPECT_EQ(layout_table(block, 2), builtin(c.table2));
}

using driver::kBdsTable;
using driver::kGostTable;
using driver::kPhoneticAltTable;
using driver::kPhoneticPlusTable;
using driver::kPhoneticTable;

INSTANTIATE_TEST_SUITE_P(
    DriverStartup, DriverStartupPairTest,
    ::testing::Values(PairCase{"Choice0", "", 0, kBdsTable, kPhoneticTable},
                      PairCase{"Choice1", "", 1, kPhoneticTable, kBdsTable},
                      PairCase{"Choice2", "", 2, kGostTable,
                               kBdsTable},  // placeholder: no custom table
                      PairCase{"Choice3", "", 3, kBdsTable, kGostTable},
                      PairCase{"Choice4", "", 4, kPhoneticTable, kGostTable},
                      PairCase{"Choice5", "", 5, kGostTable, kPhoneticTable},
                      PairCase{"Choice7ActsAs5", "", 7, kGostTable, kPhoneticTable},
                      PairCase{"LetterQ", " Q", 0, kPhoneticPlusTable, kBdsTable},
                      PairCase{"LetterBLowerCase", " b", 1, kBdsTable, kPhoneticPlusTable},
                      PairCase{"LetterGAfterBlanks", "    g", 1, kGostTable, kBdsTable},
                      PairCase{"LetterE", "E", 3, kPhoneticTable, kBdsTable},
                      PairCase{"LetterY", " y", 1, kPhoneticAltTable, kBdsTable},
                      PairCase{"OnlyTheFirstCharacterCounts", " xq", 3, kBdsTable, kGostTable},
                      PairCase{"OtherLetterKeepsTheChoice", " x", 4, kPhoneticTable, kGostTable},
                      PairCase{"BlanksOnly", "   ", 0, kBdsTable, kPhoneticTable},
                      PairCase{"TabIsNotSkipped", "\tq", 1, kPhoneticTable, kBdsTable},
                      PairCase{"CodeThatMasksToQ", "\xF1", 1, kPhoneticPlusTable, kBdsTable}),
    [](const auto& p) { return std::string(p.param.name); });

// The configurator's custom table (layout_choice 2 and table 1 no longer the placeholder)
// is kept as layout table 1, under its own title; a command letter still wins.
TEST(DriverStartupTest, StoredCustomTableBecomesLayoutTableOne) {
  Bytes custom(104);
  for (std::size_t i = 0; i < custom.size(); ++i) custom[i] = static_cast<uint8_t>(0x80 + i % 64);
  Bytes exe = testing_support::delivered_driver(DriverBuild::kClean);
  auto file = testing_support::file_block(exe);
  file.set(f::layout_choice, 2);
  file.write_bytes(f::layout_table(1), custom);

  DriverRig rig(AdapterKind::kVga);
  rig.run(exe);
  auto block = rig.block_at(rig.resident_segment().value());
  Bytes want = custom;
  for (char b : std::string("\x0A"
                            "Custom kbd"))
    want.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(layout_table(block, 1), want);
  EXPECT_EQ(layout_table(block, 2), builtin(kBdsTable));

  rig.run(exe, " g");  // a second start with a letter
  EXPECT_EQ(layout_table(block, 1), builtin(kGostTable));
  EXPECT_EQ(layout_table(block, 2), builtin(kBdsTable));
}

// A second start: "Already installed", the new pair in the resident copy, nothing kept.
TEST(DriverStartupTest, SecondStartLoadsThePairIntoTheResidentCopyAndLeavesNoMemory) {
  DriverRig rig(AdapterKind::kVga);
  Bytes exe = testing_support::delivered_driver(DriverBuild::kConfigured);
  rig.run(exe, "q");
  rig.take_output();
  const uint16_t segment = rig.resident_segment().value();
  auto block = rig.block_at(segment);
  block.set(f::active_table, common::kLayoutTable2);  // as after a table toggle
  const uint8_t flags_before = block.get(f::mode_flags);
  const auto chain_before = rig.chain();
  const platform::FarPtr video_vector{rig.machine().memory().peek16(0x42),
                                      rig.machine().memory().peek16(0x40)};

  EXPECT_EQ(rig.run(exe, " b"), 0x0000);  // ended normally, code 0
  EXPECT_EQ(rig.take_output(), std::string(kBanner) + "Already installed\r\n");
  EXPECT_EQ(rig.chain(), chain_before);
  EXPECT_EQ(
      (platform::FarPtr{rig.machine().memory().peek16(0x42), rig.machine().memory().peek16(0x40)}),
      video_vector);
  EXPECT_EQ(layout_table(block, 1), builtin(kBdsTable));
  EXPECT_EQ(layout_table(block, 2), builtin(kPhoneticPlusTable));
  EXPECT_EQ(block.get(f::active_table), common::kLayoutTable2);
  // In 26th-line mode the show call marks the line shown and wanted; nothing else moves.
  EXPECT_EQ(block.get(f::mode_flags), flags_before | 0x03);

  // No letter: this file's layout_choice, whatever the resident copy was started with.
  testing_support::file_block(exe).set(f::layout_choice, 3);
  rig.run(exe);
  EXPECT_EQ(layout_table(block, 1), builtin(kBdsTable));
  EXPECT_EQ(layout_table(block, 2), builtin(kGostTable));
}

// "/?", "-h" and "--help" as the first word ask for the usage, shown after what the start
// prints anyway; otherwise they are letters like any other that is not one of the five,
// so the start still loads this file's layout_choice pair.
struct UsageCase {
  const char* name;
  std::string tail;
  bool usage;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class DriverStartupUsageTest : public ::testing::TestWithParam<UsageCase> {};

constexpr char kUsageFirstLine[] = "Usage: TVK [letter]\r\n";

TEST_P(DriverStartupUsageTest, ShowsTheUsageForAHelpWordAndLoadsTheChosenPairAsForAnyOther) {
  const UsageCase& c = GetParam();
  DriverRig rig(AdapterKind::kCga);
  Bytes exe = testing_support::delivered_driver(DriverBuild::kClean);
  testing_support::file_block(exe).set(f::layout_choice, 3);
  rig.run(exe, " b");
  rig.take_output();
  auto block = rig.block_at(rig.resident_segment().value());

  EXPECT_EQ(rig.run(exe, c.tail), 0x0000);
  const std::string out = rig.take_output();
  const std::string before = std::string(kBanner) + "Already installed\r\n";
  ASSERT_EQ(out.substr(0, before.size()), before);
  const std::string usage = out.substr(before.size());
  if (c.usage) {
    EXPECT_EQ(usage.substr(0, sizeof kUsageFirstLine - 1), kUsageFirstLine);
    EXPECT_NE(usage.find("\r\n  Q  "), std::string::npos);
    EXPECT_EQ(usage.substr(usage.size() - 2), "\r\n");
  } else {
    EXPECT_EQ(usage, "");
  }
  EXPECT_EQ(layout_table(block, 1), builtin(kBdsTable));
  EXPECT_EQ(layout_table(block, 2), builtin(kGostTable));
}

INSTANTIATE_TEST_SUITE_P(
    DriverStartup, DriverStartupUsageTest,
    ::testing::Values(UsageCase{"Slash", "/?", true}, UsageCase{"SlashAfterBlanks", "   /?", true},
                      UsageCase{"DashH", " -h", true}, UsageCase{"DashUpperH", " -H", true},
                      UsageCase{"DoubleDashHelp", " --help", true},
                      UsageCase{"UpperCaseWithBlanksBehind", " --HELP  ", true},
                      UsageCase{"OnlyTheFirstWordCounts", " /? b", true},
                      UsageCase{"LongerWord", " /?x", false},
                      UsageCase{"OneDashHelp", " -help", false},
                      UsageCase{"HelpAndMore", " --helpme", false},
                      UsageCase{"SlashAlone", " /", false}, UsageCase{"SlashH", " /h", false},
                      UsageCase{"TabIsNotSkipped", "\t/?", false}),
    [](const auto& p) { return std::string(p.param.name); });

// A first start asked for the usage installs as any start does, the usage last.
TEST(DriverStartupTest, FirstStartWithTheHelpWordInstallsAndShowsTheUsage) {
  DriverRig rig(AdapterKind::kCga);
  Bytes exe = testing_support::delivered_driver(DriverBuild::kClean);
  EXPECT_EQ(rig.run(exe, " /?"), 0x0300);  // stayed resident, code 0
  const std::string before = std::string(kBanner) + "Color video\r\n" + kUsageFirstLine;
  EXPECT_EQ(rig.take_output().substr(0, before.size()), before);
  EXPECT_TRUE(rig.resident_segment().has_value());
}

// Damaged data blocks: the driver runs on, refusing what it cannot use.
TEST(DriverStartupTest, DamagedFontTableAndModeFlagsAreRefusedNotFollowed) {
  struct Case {
    const char* name;
    AdapterKind adapter;
    std::function<void(common::ImageBlock&)> damage;
    std::array<uint8_t, 4> heights;
    uint16_t paragraphs;
  };
  const Case cases[] = {
      {"ROM entry of height 9, the entries behind it stay reachable",
       AdapterKind::kVga,
       [](common::ImageBlock& b) { b.set(f::font_height(0), 9); },
       {0xFF, 8, 16, 8},
       0x29B},
      {"loaded entry of a height no font file has",
       AdapterKind::kVga,
       [](common::ImageBlock& b) { b.set(f::font_height(3), 200); },
       {16, 8, 16, 0xFF},
       0x21B},
      {"loaded entry whose glyphs reach past the font space",
       AdapterKind::kVga,
       [](common::ImageBlock& b) {
         b.set(f::font_data_ptr(2), {0, 0x2F00});
       },
       {16, 8, 0xFF, 8},
       0x29B},
      {"a fifth slot is never read: the byte at 81h stays as it is",
       AdapterKind::kEga,
       [](common::ImageBlock& b) { b.set(f::font_table_end, 9); },
       {0xFF, 8, 16, 8},
       0x29B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes exe = testing_support::delivered_driver(DriverBuild::kConfigured);
    auto file = testing_support::file_block(exe);
    c.damage(file);
    const uint8_t end_byte = file.get(f::font_table_end);
    DriverRig rig(c.adapter);
    EXPECT_EQ(rig.run(exe), 0x0300);
    auto block = rig.block_at(rig.resident_segment().value());
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_EQ(block.get(f::font_height(slot)), c.heights[slot]) << "slot " << slot;
    }
    EXPECT_EQ(block.get(f::font_table_end), end_byte);
    const uint16_t psp = block.get(f::psp_seg);
    EXPECT_EQ(rig.blocks_owned_by(psp),
              (std::vector<std::pair<uint16_t, uint16_t>>{{psp, c.paragraphs}}));
  }
}

// initial_mode_flags may ask for the 26th line and the printer cut-off only: adapter and
// live bits are found out, never taken from the file.
TEST(DriverStartupTest, InitialModeFlagsCannotClaimAnAdapter) {
  Bytes exe = testing_support::delivered_driver(DriverBuild::kConfigured);
  testing_support::file_block(exe).set(f::initial_mode_flags, 0xFF);
  DriverRig rig(AdapterKind::kCga);
  EXPECT_EQ(rig.run(exe), 0x0300);
  EXPECT_EQ(rig.take_output(), std::string(kBanner) + "Color video\r\n");
  auto block = rig.block_at(rig.resident_segment().value());
  EXPECT_EQ(block.get(f::mode_flags), 0x40 | 0x08 | 0x04 | 0x02 | 0x01);
  const uint16_t psp = block.get(f::psp_seg);
  EXPECT_EQ(rig.blocks_owned_by(psp), (std::vector<std::pair<uint16_t, uint16_t>>{{psp, 0x11B}}));
}

}  // namespace
