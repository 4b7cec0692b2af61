// The code pages and the generated font files in data/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "machine/codepage.h"

namespace {

using machine::cp437_to_unicode;
using machine::driver_codepage_to_unicode;
using machine::unicode_to_cp437;
using machine::unicode_to_driver_codepage;

// Checks the conversions between character codes and Unicode, and checks the font files against
// them. A font file is raw bytes, 256 glyphs in code order, and the fixture loads the ROM font and
// the driver font of one height before a glyph test runs. The glyph tests then use the two code
// pages to decide where the shapes must match and where they must differ. A file that cannot be
// opened is reported here but still returns an empty vector, so it is the size check in SetUp that
// stops the test.
std::vector<uint8_t> read_data_file(const std::string& name) {
  std::ifstream in(std::string(TAVRIK_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open data/" << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A glyph row is one byte, so a glyph takes height bytes and bytes must hold 256 times height of
// them.
struct Font {
  std::vector<uint8_t> bytes;
  int height;

  // At height 16, code 0x41 starts at byte 0x410 and runs for 16 bytes. The code must lie in 0 to
  // 255, as subspan does not check its range, and the view is valid just as long as bytes is left
  // alone.
  std::span<const uint8_t> glyph(int code) const {
    return std::span<const uint8_t>(bytes).subspan(size_t(code) * height, size_t(height));
  }
  bool blank(int code) const {
    const auto g = glyph(code);
    return std::all_of(g.begin(), g.end(), [](uint8_t row) { return row == 0; });
  }
  // The two codes may differ, which lets a glyph be followed to a new place. Fonts of unequal
  // height compare as different, because std::equal is given both ends.
  bool same_glyph(int code, const Font& other, int other_code) const {
    const auto a = glyph(code);
    const auto b = other.glyph(other_code);
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};

// The adapter's ROM font and the driver's font of one height.
struct FontPair {
  const char* rom;
  const char* driver;
  int height;
};

void PrintTo(const FontPair& pair, std::ostream* os) {
  *os << pair.rom << " and " << pair.driver;
}

constexpr FontPair kFontPairs[] = {
    {"rom8x8.bin", "FONTS.8", 8},
    {"rom8x14.bin", "FONTS.14", 14},
    {"rom8x16.bin", "FONTS.16", 16},
};

class FontFilesTest : public testing::TestWithParam<FontPair> {
 protected:
  void SetUp() override {
    rom_ = {read_data_file(GetParam().rom), GetParam().height};
    driver_ = {read_data_file(GetParam().driver), GetParam().height};
    // The sizes are 2048, 3584 and 4096 bytes for heights 8, 14 and 16. A fatal failure in SetUp
    // keeps GoogleTest from running the test body, so glyph() never reads past a short file.
    ASSERT_EQ(rom_.bytes.size(), 256u * GetParam().height) << GetParam().rom;
    ASSERT_EQ(driver_.bytes.size(), 256u * GetParam().height) << GetParam().driver;
  }

  Font rom_;
  Font driver_;
};

TEST_P(FontFilesTest, OnlyNulSpaceAndNoBreakSpaceAreBlank) {
  // The comparison works both ways: a blank glyph at another code fails just as a drawn one at
  // these three does.
  for (int code = 0; code < 256; ++code) {
    const bool space = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(rom_.blank(code), space) << GetParam().rom << " code " << std::hex << code;
    EXPECT_EQ(driver_.blank(code), space) << GetParam().driver << " code " << std::hex << code;
  }
}

TEST_P(FontFilesTest, CyrillicReplacesTheRomGlyphs) {
  for (const int code : {0x80, 0x81, 0x86, 0x9F, 0xA0, 0xBF}) {  // А Б Ж Я а я
    EXPECT_FALSE(rom_.same_glyph(code, driver_, code)) << "code " << std::hex << code;
  }
}

TEST_P(FontFilesTest, GlyphsAgreeExactlyWhereTheCodePagesDo) {
  for (int code = 0; code < 256; ++code) {
    // Code 0xC4 is the same line character in both pages, so its glyphs must be identical. Code
    // 0xB0 is a Cyrillic letter in one and a shade in the other, so its glyphs must differ.
    const bool same_char =
        driver_codepage_to_unicode(uint8_t(code)) == cp437_to_unicode(uint8_t(code));
    EXPECT_EQ(driver_.same_glyph(code, rom_, code), same_char) << "code " << std::hex << code;
  }
  // Names one match outright, since the loop would also pass if the pages and the fonts agreed
  // nowhere.
  EXPECT_TRUE(driver_.same_glyph(0x41, rom_, 0x41));
}

TEST_P(FontFilesTest, MovedGraphicsKeepTheirRomGlyphs) {
  // The driver's page puts letters at 0xB0 to 0xB3, and the graphics that the ROM has there are
  // found at 0xD0 to 0xD3 instead.
  const std::pair<int, int> kMoved[] = {{0xD0, 0xB0}, {0xD1, 0xB1}, {0xD2, 0xB2}, {0xD3, 0xB3}};
  for (const auto& [driver_code, rom_code] : kMoved) {
    EXPECT_TRUE(driver_.same_glyph(driver_code, rom_, rom_code))
        << "driver " << std::hex << driver_code << " vs ROM " << rom_code;
  }
}

// The suffix is built from the height because test names may not contain the dot of a file name;
// it gives Height8, Height14 and Height16.
INSTANTIATE_TEST_SUITE_P(Heights, FontFilesTest, testing::ValuesIn(kFontPairs),
                         [](const testing::TestParamInfo<FontPair>& param) {
                           return "Height" + std::to_string(param.param.height);
                         });

TEST(CodePageTest, MapsCodesToUnicode) {
  struct Case {
    uint8_t code;
    char32_t driver;
    char32_t cp437;
  };
  // The codes sit mostly at the edges of ranges, where a table shifted by one would show. Code
  // 0x00 decodes to a space in both pages.
  const Case kCases[] = {
      {0x00, U' ', U' '},           {0x01, U'☺', U'☺'}, {0x1F, U'▼', U'▼'}, {0x41, U'A', U'A'},
      {0x7F, U'⌂', U'⌂'},           {0x80, U'А', U'Ç'}, {0x9F, U'Я', U'ƒ'}, {0xA0, U'а', U'á'},
      {0xB0, U'р', U'░'},           {0xBF, U'я', U'┐'}, {0xC4, U'─', U'─'}, {0xD0, U'░', U'╨'},
      {0xD3, U'│', U'╙'},           {0xD4, U'╘', U'╘'}, {0xD5, U'№', U'╒'}, {0xD6, U'©', U'╓'},
      {0xDB, U'█', U'█'},           {0xDC, U'▄', U'▄'}, {0xDF, U'▀', U'▀'}, {0xE0, U'α', U'α'},
      {0xFF, U'\u00A0', U'\u00A0'},
  };
  for (const Case& c : kCases) {
    // The plus sign promotes the byte to int, so the message shows a number and not a raw
    // character.
    EXPECT_EQ(driver_codepage_to_unicode(c.code), c.driver) << "code " << std::hex << +c.code;
    EXPECT_EQ(cp437_to_unicode(c.code), c.cp437) << "code " << std::hex << +c.code;
  }
}

TEST(CodePageTest, CyrillicIsAlphabeticalAndRoundTrips) {
  for (int i = 0; i < 64; ++i) {
    // Unicode keeps these 64 letters in one run from U+0410 to U+044F, so i = 63 pairs 0xBF with
    // the last of them. Ё lies outside the run.
    const char32_t letter = U'А' + i;
    EXPECT_EQ(driver_codepage_to_unicode(uint8_t(0x80 + i)), letter);
    EXPECT_EQ(unicode_to_driver_codepage(letter), std::optional<uint8_t>(0x80 + i));
    EXPECT_EQ(unicode_to_cp437(letter), std::nullopt);
  }
}

TEST(CodePageTest, EveryCodeButNulRoundTrips) {
  // Starts at 1 because code 0 decodes to a space, which looks up as 0x20. Passing also proves
  // that no two of the other codes share a character.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(unicode_to_driver_codepage(driver_codepage_to_unicode(uint8_t(code))),
              std::optional<uint8_t>(code));
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(uint8_t(code))), std::optional<uint8_t>(code));
  }
}

TEST(CodePageTest, ReverseLookupOfNulSpaceAndMissingCharacters) {
  // The lookup accepts U+0000 itself, although decoding code 0 does not yield it.
  EXPECT_EQ(unicode_to_driver_codepage(U'\0'), std::optional<uint8_t>(0x00));
  EXPECT_EQ(unicode_to_driver_codepage(U' '), std::optional<uint8_t>(0x20));
  EXPECT_EQ(unicode_to_driver_codepage(U'░'), std::optional<uint8_t>(0xD0));
  EXPECT_EQ(unicode_to_cp437(U'░'), std::optional<uint8_t>(0xB0));
  EXPECT_EQ(unicode_to_driver_codepage(U'Ç'), std::nullopt);  // displaced by А
  EXPECT_EQ(unicode_to_driver_codepage(U'Ё'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'№'), std::nullopt);
}

TEST(CodePageTest, AppendsUtf8) {
  struct Case {
    char32_t cp;
    const char* utf8;
  };
  // The valid rows cover lengths of one to four bytes. U+0416 splits into 10000 and 010110, giving
  // D0 96. The two invalid values must come out as EF BF BD, the replacement character U+FFFD.
  const Case kCases[] = {
      {U'A', "A"},
      {U'Ж', "\xD0\x96"},
      {U'░', "\xE2\x96\x91"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},    // a lone surrogate
      {0x110000, "\xEF\xBF\xBD"},  // past the last code point
  };
  for (const Case& c : kCases) {
    // Starting from a non-empty string shows that the function adds to what is there and does not
    // overwrite it.
    std::string out = "x";
    machine::append_utf8(out, c.cp);
    EXPECT_EQ(out, std::string("x") + c.utf8) << "U+" << std::hex << uint32_t(c.cp);
  }
}

}  // namespace
