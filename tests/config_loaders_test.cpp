// The table and font loaders of tvkcfg with files users bring: every bad file or name
// gives its message and changes nothing (no save question, TVK.EXE as it was); good
// files are taken.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/configurator_rig.h"
#include "support/driver_rig.h"

namespace {

using testing_support::ConfiguratorRig;
using testing_support::ConfiguratorRun;
using tools::DriverBuild;

std::vector<uint8_t> text(const std::string& s) {
  return {s.begin(), s.end()};
}
// Each line is two letters, the value and a line end. The value brings its own blank or sign, so a
// caller can put a bad one directly behind the letters.
std::string table_lines(int n, const std::string& value = " 65") {
  std::string t;
  for (int i = 0; i < n; ++i) t += "xx" + value + "\r\n";
  return t;
}
std::string with_line_50(const std::string& value) {
  return table_lines(49) + "xx" + value + "\r\n" + table_lines(54);
}

struct LoadCase {
  const char* name;
  std::vector<uint8_t> file;  // written as C:\INPUT.DAT unless empty and not wanted
  // Separates an empty file, which has the wrong format, from no file at all, which is not found.
  // Both rows have an empty vector.
  bool write_file;
  // The name passes through the rig's script, where a backslash is written twice. In a C++ literal
  // that makes four for each one typed.
  std::string typed;  // the name typed at the prompt
  const char* message;
};
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<LoadCase> table_cases() {
  std::vector<uint8_t> garbage;
  // Keeps the low byte of i * 37 + 11. As 37 is odd, every byte value turns up within 256 steps,
  // line ends and control characters included, and the data is the same on each run.
  for (int i = 0; i < 3000; ++i) garbage.push_back(static_cast<uint8_t>(i * 37 + 11));
  // 103 lines is one short of a full table. The rows with a bad name write a good table, so the
  // name alone must cause the message.
  return {
      {"zero_bytes", {}, true, "INPUT.DAT", "Incorrect file format"},
      {"103_lines", text(table_lines(103)), true, "INPUT.DAT", "Incorrect file format"},
      {"line_of_300_characters", text(with_line_50(std::string(300, '7'))), true, "INPUT.DAT",
       "Incorrect file format"},
      {"binary_garbage", garbage, true, "INPUT.DAT", "Incorrect file format"},
      {"dollar_alone", text(with_line_50(" $")), true, "INPUT.DAT", "Incorrect file format"},
      {"minus_alone", text(with_line_50(" -")), true, "INPUT.DAT", "Incorrect file format"},
      {"plus_alone", text(with_line_50(" +")), true, "INPUT.DAT", "Incorrect file format"},
      {"too_large", text(with_line_50("99999999999")), true, "INPUT.DAT", "Incorrect file format"},
      {"missing", {}, false, "INPUT.DAT", "File not found"},
      {"missing_folder", text(table_lines(104)), true, "C:\\\\NODIR\\\\INPUT.DAT",
       "File not found"},
      {"other_drive", text(table_lines(104)), true, "D:INPUT.DAT", "File not found"},
      {"name_of_200_characters", text(table_lines(104)), true, std::string(200, 'A'),
       "File not found"},
  };
}

std::vector<LoadCase> font_cases() {
  // Dividing by 256 gives the lines per character: 2047 bytes hold only 7 whole ones and 4352 hold
  // 17. Both are refused, while a file with 16 is taken further down.
  return {
      {"2047_bytes", std::vector<uint8_t>(2047, 0x55), true, "INPUT.DAT", "Incorrect file format"},
      {"17_records", std::vector<uint8_t>(4352, 0x55), true, "INPUT.DAT", "Incorrect file format"},
      {"70000_bytes", std::vector<uint8_t>(70000, 0x55), true, "INPUT.DAT",
       "Incorrect file format"},
      {"zero_bytes", {}, true, "INPUT.DAT", "Incorrect file format"},
      {"missing", {}, false, "INPUT.DAT", "File not found"},
      {"other_drive", std::vector<uint8_t>(4096, 0x55), true, "D:INPUT.DAT", "File not found"},
      {"name_of_200_characters", std::vector<uint8_t>(4096, 0x55), true, std::string(200, 'A'),
       "File not found"},
  };
}

// The menu keys lead to the file prompt. The first screen catches the message, the space key
// dismisses it, and two zeros leave the editor and the main menu, where a save question would
// appear if anything had counted as a change.
ConfiguratorRun load_through_menu(ConfiguratorRig& rig, const LoadCase& c, const char* menu_keys) {
  if (c.write_file) rig.put_file("INPUT.DAT", c.file);
  return rig.run(std::string("run tvkcfg\n") + menu_keys + "idle\ntype " + c.typed +
                 "\\r\nidle\nscreen\nkey space\nidle\nscreen\nkey 0\nkey 0\nidle\n");
}

class TableLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TableLoadTest, RefusesWithItsMessageAndChangesNothing) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  ConfiguratorRun run = load_through_menu(rig, GetParam(), "key 5\nkey 4\n");
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
  // A refused table must not set the changed mark either, so leaving ends the program without a
  // question.
  EXPECT_EQ(run.output.find("Save changes"), std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(rig.file("TVK.EXE"), before);
}

INSTANTIATE_TEST_SUITE_P(Files, TableLoadTest, ::testing::ValuesIn(table_cases()),
                         [](const auto& c) { return std::string(c.param.name); });

class FontLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(FontLoadTest, RefusesWithItsMessageAndChangesNothing) {
  ConfiguratorRig rig;
  // The clean driver has free font entries. In the configured one the table is full and the load
  // prompt would not open at all.
  rig.put_driver(DriverBuild::kClean);
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  ConfiguratorRun run = load_through_menu(rig, GetParam(), "key 6\nkey 2\n");
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
  // The list is still empty after the refusal, so no half-made entry was left in the table.
  EXPECT_NE(run.output.find("No fonts defined"), std::string::npos);
  EXPECT_EQ(run.output.find("Save changes"), std::string::npos);
  EXPECT_EQ(rig.file("TVK.EXE"), before);
}

INSTANTIATE_TEST_SUITE_P(Files, FontLoadTest, ::testing::ValuesIn(font_cases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ConfiguratorLoaders, ATableOf104LinesReplacesTheFirstLayoutsTranslationBytes) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  std::string table;
  for (int i = 0; i < 104; ++i) table += "xx$" + std::to_string(10 + i % 80) + "\r\n";
  rig.put_file("MINE.TBL", text(table));
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  ConfiguratorRun run = rig.run(
      "run tvkcfg\nkey 5\nkey 4\nidle\ntype mine.tbl\\r\nidle\nkey 0\nkey 0\ntype y\nidle\n");
  ASSERT_EQ(run.error, "");
  const std::vector<uint8_t> after = rig.file("TVK.EXE");
  // The 104 bytes run from 83h up to EAh in the block. The title starts right behind them at EBh,
  // so one byte too many would damage it.
  for (int i = 0; i < 104; ++i) {
    EXPECT_EQ(after[0x200 + 0x83 + i], std::stoi(std::to_string(10 + i % 80), nullptr, 16)) << i;
  }
  // The title behind the bytes and the choice stay.
  EXPECT_TRUE(std::equal(before.begin() + 0x200 + 0xEB, before.begin() + 0x200 + 0xF6,
                         after.begin() + 0x200 + 0xEB));
  // The byte at 1Eh holds the chosen layout, which loading a table must not switch.
  EXPECT_EQ(after[0x200 + 0x1E], before[0x200 + 0x1E]);
}

TEST(ConfiguratorLoaders, AFontOf4097BytesLoadsAs16LinesNamedAfterTheFile) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kClean);
  // 4097 / 256 is 16 with one byte over, so the height comes out as 16 and the odd byte is
  // dropped.
  std::vector<uint8_t> font(4097, 0x3C);
  rig.put_file("CYR16.FNT", font);
  ConfiguratorRun run = rig.run(
      "run tvkcfg\nkey 6\nkey 2\nidle\ntype C:\\\\CYR16.FNT\\r\nidle\nscreen\n"
      "key 0\nkey 0\ntype y\nidle\n");
  ASSERT_EQ(run.error, "");
  // The row shows entry 0, the name filled up to eight characters, and the height. The folder and
  // extension from the typed path are gone.
  EXPECT_NE(run.output.find("0 CYR16    16"), std::string::npos) << run.output;
  const std::vector<uint8_t> after = rig.file("TVK.EXE");
  EXPECT_EQ(after[0x200 + 0x41], 16);
  // The font space starts at 10A7h in the block, so these two checks cover the first and the last
  // of the 4096 glyph bytes.
  EXPECT_EQ(after[0x200 + 0x10A7], 0x3C);
  EXPECT_EQ(after[0x200 + 0x10A7 + 4095], 0x3C);
  EXPECT_EQ(after[0x200 + 0x10A7 + 4096], 0x00);  // the 4097th byte is not taken
}

TEST(ConfiguratorLoaders, AFullTableTakesNoLoadAndNoRomFont) {
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kConfigured);
  const std::vector<uint8_t> before = rig.file("TVK.EXE");
  // Keys 2 and 3 are pressed with no file name or size after them, as neither prompt should open.
  ConfiguratorRun run =
      rig.run("run tvkcfg\nkey 6\nkey 2\nkey 3\nidle\nscreen\nkey 0\nkey 0\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.output.find("EGA Font Load"), std::string::npos);
  EXPECT_EQ(run.output.find("Font size"), std::string::npos);
  // The font menu is still on the screen, so both keys were ignored there and the two zeros that
  // follow leave the program as usual.
  EXPECT_NE(run.output.find("2. - Load font"), std::string::npos);
  EXPECT_EQ(rig.file("TVK.EXE"), before);
}

}  // namespace
