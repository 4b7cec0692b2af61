// The font table and font space edits on a driver image: loading packs fonts from the
// start of the font space, ROM entries take no room, deleting moves the fonts behind
// down and lowers their pointers, and the font name comes from the file name.
#include <gtest/gtest.h>

#include "common/data_block_fields.h"
#include "config/font_table_edit.h"
#include "support/driver_rig.h"

namespace {

namespace f = common::field;
using config::DriverImage;

// Copies the driver in and sets the size before check() runs, as the check needs both. EXPECT is
// used because ASSERT cannot stand in a function that returns a value.
DriverImage clean_image() {
  DriverImage image;
  const std::vector<uint8_t> exe = testing_support::delivered_driver(tools::DriverBuild::kClean);
  std::copy(exe.begin(), exe.end(), image.bytes.begin());
  image.size = static_cast<uint16_t>(exe.size());
  EXPECT_EQ(image.check(), config::ImageCheck::kUsable);
  return image;
}

// One byte for each line of each of 256 characters: 16 lines make 4096 bytes, 14 make 3584 and 8
// make 2048. A single fill value per font shows later whose data lies where.
std::vector<uint8_t> glyphs(uint8_t height, uint8_t fill) {
  return std::vector<uint8_t>(height * 256u, fill);
}

// Reads only the offset word of the entry's pointer. It counts from the start of the block, so the
// tests compare it with kFontSpaceOffset plus a position in the font space.
uint16_t data_offset(DriverImage& image, int k) {
  return image.block().store().read16(f::font_data_ptr(k).offset);
}

// The name field is eight bytes with blanks behind a short name and no end mark, so the expected
// strings carry the blanks too.
std::string name_of(DriverImage& image, int k) {
  std::array<uint8_t, 8> name{};
  image.block().read_bytes(f::font_name(k), name);
  return std::string(name.begin(), name.end());
}

TEST(FontTable, LoadsPackFromTheStartAndRefuseWhatDoesNotFit) {
  DriverImage image = clean_image();
  using config::FontPlacement;
  EXPECT_EQ(config::place_loaded_font(image, 0, glyphs(16, 0xA1), 16, "CYR16", 0),
            FontPlacement::kPlaced);
  // The last argument is the room already used, and the new glyphs go right there: 4096 behind one
  // 16-line font. The ten-letter name is cut to eight.
  EXPECT_EQ(config::place_loaded_font(image, 1, glyphs(16, 0xB2), 16, "SECONDFONT", 4096),
            FontPlacement::kPlaced);
  // The space is full: a third font is refused and nothing changes.
  const auto before = image.bytes;
  // With 8192 bytes in use there is no room for another 2048, small as the font is.
  EXPECT_EQ(config::place_loaded_font(image, 2, glyphs(8, 0xC3), 8, "X", 8192),
            FontPlacement::kNoRoom);
  EXPECT_EQ(image.bytes, before);
  EXPECT_EQ(config::font_count(image), 2);
  EXPECT_EQ(config::font_space_used(image), 8192u);
  EXPECT_EQ(data_offset(image, 0), common::kFontSpaceOffset);
  EXPECT_EQ(data_offset(image, 1), common::kFontSpaceOffset + 4096);
  EXPECT_EQ(name_of(image, 0), "CYR16   ");
  EXPECT_EQ(name_of(image, 1), "SECONDFO");
  // These two bytes lie on either side of the border between the fonts, so an overlap or a gap
  // would show.
  EXPECT_EQ(image.font_space()[4095], 0xA1);
  EXPECT_EQ(image.font_space()[4096], 0xB2);
  EXPECT_EQ(image.block().get(f::font_rom_flag(1)), 0);
}

TEST(FontTable, DeletingTheFirstOfTwoLoadedFontsMovesTheSecondDown) {
  DriverImage image = clean_image();
  config::place_loaded_font(image, 0, glyphs(16, 0xA1), 16, "BIG", 0);
  config::place_loaded_font(image, 1, glyphs(8, 0xB2), 8, "SMALL", 4096);
  config::delete_font(image, 0);
  EXPECT_EQ(config::font_count(image), 1);
  EXPECT_EQ(image.block().get(f::font_height(0)), 8);
  EXPECT_EQ(name_of(image, 0), "SMALL   ");
  EXPECT_EQ(data_offset(image, 0), common::kFontSpaceOffset);
  // A height of 0 marks an unused entry and so ends the table after the one font that is left.
  EXPECT_EQ(image.block().get(f::font_height(1)), 0);
  EXPECT_EQ(config::font_space_used(image), 2048u);
  EXPECT_EQ(image.font_space()[0], 0xB2);
  // The last of the 2048 moved bytes, which shows that the font came down whole.
  EXPECT_EQ(image.font_space()[2047], 0xB2);
}

TEST(FontTable, DeletingARomEntryMovesNoFontData) {
  DriverImage image = clean_image();
  config::add_rom_font(image, 0, 16);
  // The font begins at 0 although it is the second entry, because the ROM entry before it takes no
  // space.
  config::place_loaded_font(image, 1, glyphs(8, 0xB2), 8, "SMALL", 0);
  config::add_rom_font(image, 2, 14);
  // A copy is needed because font_space() looks into the image itself. Comparing it with itself
  // after the delete would prove nothing.
  const std::array<uint8_t, common::kFontSpaceSize> space = [&] {
    std::array<uint8_t, common::kFontSpaceSize> s{};
    std::copy(image.font_space().begin(), image.font_space().end(), s.begin());
    return s;
  }();
  config::delete_font(image, 0);
  EXPECT_TRUE(std::equal(space.begin(), space.end(), image.font_space().begin()));
  EXPECT_EQ(config::font_count(image), 2);
  EXPECT_EQ(name_of(image, 0), "SMALL   ");
  EXPECT_EQ(data_offset(image, 0), common::kFontSpaceOffset);
  EXPECT_EQ(name_of(image, 1), "System  ");
  EXPECT_EQ(image.block().get(f::font_height(1)), 14);
  EXPECT_EQ(image.block().get(f::font_rom_flag(1)), 1);
}

TEST(FontTable, DeletingTheMiddleOfThreeLoadedFontsLowersOnlyTheOneBehind) {
  DriverImage image = clean_image();
  config::place_loaded_font(image, 0, glyphs(8, 0x11), 8, "A", 0);
  config::place_loaded_font(image, 1, glyphs(14, 0x22), 14, "B", 2048);
  // Font C starts behind 2048 + 3584 = 5632 bytes. Deleting B lowers it by B's 3584 to 2048, while
  // A in front keeps its place.
  config::place_loaded_font(image, 2, glyphs(8, 0x33), 8, "C", 2048 + 3584);
  config::add_rom_font(image, 3, 16);
  config::delete_font(image, 1);
  EXPECT_EQ(config::font_count(image), 3);
  EXPECT_EQ(data_offset(image, 0), common::kFontSpaceOffset);
  EXPECT_EQ(data_offset(image, 1), common::kFontSpaceOffset + 2048);
  EXPECT_EQ(name_of(image, 1), "C       ");
  EXPECT_EQ(image.font_space()[2048], 0x33);
  EXPECT_EQ(image.font_space()[4095], 0x33);
  EXPECT_EQ(name_of(image, 2), "System  ");
  // Fonts A and C remain with 2048 bytes each. The ROM entry, now third, adds nothing.
  EXPECT_EQ(config::font_space_used(image), 4096u);
  // Four entries had the end byte behind them; after the delete the fourth is empty.
  EXPECT_EQ(image.block().get(f::font_height(3)), 0);
}

struct NameCase {
  const char* name;
  std::string_view file;
  std::string_view font;
};
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}
// Folders go first, then everything from the first dot on, so A.B.C gives A and not A.B.
const NameCase kNames[] = {
    {"path_and_extension", "C:\\FONTS\\CYR16.FNT", "CYR16"},
    {"first_dot_ends_it", "fonts.16", "fonts"},
    {"no_extension", "MYFONT", "MYFONT"},
    {"two_dots", "A.B.C", "A"},
};

class FontNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FontNameTest, IsTheFileNameWithoutFoldersAndExtension) {
  // The cut to eight characters is not part of this step; it shows only once the font is placed in
  // the table.
  EXPECT_EQ(config::font_name_from(GetParam().file), GetParam().font);
}

INSTANTIATE_TEST_SUITE_P(Names, FontNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
