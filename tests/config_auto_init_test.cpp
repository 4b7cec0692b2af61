// "tvkcfg /i" with its font files present or not, on a driver file without fonts and on
// one that holds loaded fonts already: the fonts that load come first in the table and
// in the font space, the ROM fonts follow without a hole, no entry points at glyphs of
// another font, font switching is on, and the last line names what could not be done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "support/configurator_rig.h"
#include "support/driver_rig.h"

namespace {

using testing_support::ConfiguratorRig;
using testing_support::ConfiguratorRun;
using tools::DriverBuild;
namespace f = common::field;

constexpr std::size_t kBlock = 0x200;  // the delivered header: 20h paragraphs

std::vector<uint8_t> glyphs(int height, uint8_t seed) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(height) * 256);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  return bytes;
}

struct Expected {
  int height;
  bool rom;
};

struct AutoInitCase {
  const char* name;
  bool fonts_loaded_before;  // the file went through a full "/i" already
  bool with_16;
  bool with_8;
  std::vector<Expected> entries;
  const char* last_line;
};

void PrintTo(const AutoInitCase& c, std::ostream* os) {
  *os << c.name;
}

const AutoInitCase kCases[] = {
    {"both_files",
     false,
     true,
     true,
     {{16, false}, {8, false}, {16, true}, {8, true}},
     "Auto init done"},
    {"without_fonts_16_on_a_file_without_fonts",
     false,
     false,
     true,
     {{8, false}, {16, true}, {8, true}},
     "Auto init done without fonts.16"},
    {"without_fonts_16_on_a_file_with_fonts",
     true,
     false,
     true,
     {{8, false}, {16, true}, {8, true}},
     "Auto init done without fonts.16"},
    {"without_fonts_8_on_a_file_with_fonts",
     true,
     true,
     false,
     {{16, false}, {16, true}, {8, true}},
     "Auto init done without fonts.8"},
    {"without_either",
     true,
     false,
     false,
     {{16, true}, {8, true}},
     "Auto init done without fonts.16 and fonts.8"},
};

class AutoInitTest : public ::testing::TestWithParam<AutoInitCase> {};

TEST_P(AutoInitTest, PacksWhatLoadsAndSaysWhatWasLeftOut) {
  const AutoInitCase& c = GetParam();
  ConfiguratorRig rig;
  rig.put_driver(DriverBuild::kClean);
  const std::vector<uint8_t> font16 = glyphs(16, 1);
  const std::vector<uint8_t> font8 = glyphs(8, 2);
  if (c.fonts_loaded_before) {
    // Other glyphs than this run's, so that a stale entry shows.
    rig.put_file("FONTS.16", glyphs(16, 9));
    rig.put_file("FONTS.8", glyphs(8, 10));
    ASSERT_EQ(rig.run("run tvkcfg /i\n").exit_code, 0);
  }
  rig.put_file("FONTS.16", font16);
  rig.put_file("FONTS.8", font8);
  if (!c.with_16) std::filesystem::remove(rig.drive() / "FONTS.16");
  if (!c.with_8) std::filesystem::remove(rig.drive() / "FONTS.8");
  const int missing = (c.with_16 ? 0 : 1) + (c.with_8 ? 0 : 1);
  std::string script = "run tvkcfg /i\n";
  for (int i = 0; i < missing; ++i) script += "key space\nidle\n";
  ConfiguratorRun run = rig.run(script + "screen\n");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find(std::string(c.last_line) + "\n\nC:\\>"), std::string::npos)
      << run.output;

  const std::vector<uint8_t> exe = rig.file("TVK.EXE");
  auto byte = [&](uint16_t offset) { return exe[kBlock + offset]; };
  auto word = [&](uint16_t offset) { return byte(offset) | byte(offset + 1) << 8; };
  const int space = word(f::font_space_offset.offset);
  EXPECT_EQ(byte(f::font_switch_enabled.offset), 1);
  std::size_t used = 0;
  for (std::size_t k = 0; k < common::kFontSlots; ++k) {
    SCOPED_TRACE("entry " + std::to_string(k));
    const int slot = static_cast<int>(k);
    if (k >= c.entries.size()) {
      EXPECT_EQ(byte(f::font_height(slot).offset), 0);
      continue;
    }
    const Expected& e = c.entries[k];
    EXPECT_EQ(byte(f::font_height(slot).offset), e.height);
    EXPECT_EQ(byte(f::font_rom_flag(slot).offset), e.rom ? 1 : 0);
    if (e.rom) continue;
    EXPECT_EQ(word(f::font_data_ptr(slot).offset), space + static_cast<int>(used));
    const std::vector<uint8_t>& file = e.height == 16 ? font16 : font8;
    const auto at = static_cast<std::ptrdiff_t>(kBlock + space + used);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), exe.begin() + at));
    used += file.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, AutoInitTest, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
