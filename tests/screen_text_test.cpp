// The screen as text, and as the terminal draws it: each cell through the glyph the
// adapter really draws for it.
#include "frontends/screen_text.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "frontends/terminal/terminal_screen.h"
#include "machine/embedded_data.h"
#include "support/case_names.h"
#include "video_test_rig.h"

namespace {

using frontends::ScreenText;
using machine::AdapterKind;
using video_testing::VideoRig;

constexpr uint16_t kFontSegment = 0x9000;

std::span<const uint8_t> driver_font(int height) {
  return machine::embedded_data("FONTS." + std::to_string(height));
}

// Loads `count` glyphs of `height` lines from `first` on into font block `block` by INT 10h
// AX=1100h (the character height stays) or, with `set_height`, AX=1110h.
void load_font(VideoRig& rig, std::span<const uint8_t> glyphs, int height, int block,
               bool set_height = false, uint16_t count = 256, uint16_t first = 0) {
  rig.memory().load(machine::linear(kFontSegment, 0), glyphs);
  platform::Registers in;
  in.ax = set_height ? 0x1110 : 0x1100;
  in.bx = static_cast<uint16_t>(height << 8 | block);
  in.cx = count;
  in.dx = first;
  in.es = kFontSegment;
  in.bp = 0;
  rig.int10(in);
}

// Writes a cell of the top row.
void put(VideoRig& rig, int column, uint8_t code, uint8_t attribute) {
  const uint32_t base = rig.video().is_monochrome() ? 0xB0000 : 0xB8000;
  rig.memory().write(base + 2 * static_cast<uint32_t>(column), code);
  rig.memory().write(base + 2 * static_cast<uint32_t>(column) + 1, attribute);
}

char32_t shown_at_top_left(VideoRig& rig) {
  ScreenText text;
  text.update(rig.video());
  return text.shown(rig.video().displayed_text().at(0).at(0));
}

enum class Fonts {
  kBios,          // what the mode set loaded: the ROM font
  kDriver,        // the driver's font of the mode's height
  kDriver8Lines,  // the driver's 8-line font, the character height set to 8 (50 rows)
  kOddGlyph,      // the ROM font, 80h a glyph of one dot
  kGlyphOfA,      // the ROM font, 85h the glyph of A
  kTwoFonts,      // block 0 the ROM font, block 1 the driver's: attribute bit 3 picks
};

struct GlyphCase {
  AdapterKind kind;
  Fonts fonts;
  uint8_t code;
  uint8_t attribute;
  char32_t shown;
  const char* what;
};

void set_up(VideoRig& rig, Fonts fonts) {
  const int height = rig.video().kind() == AdapterKind::kVga ? 16 : 14;
  switch (fonts) {
    case Fonts::kBios:
      return;
    case Fonts::kDriver:
      load_font(rig, driver_font(height), height, 0);
      return;
    case Fonts::kDriver8Lines:
      load_font(rig, driver_font(8), 8, 0, true);
      return;
    case Fonts::kOddGlyph: {
      std::vector<uint8_t> dot(static_cast<std::size_t>(height));
      dot[0] = 0x80;
      load_font(rig, dot, height, 0, false, 1, 0x80);
      return;
    }
    case Fonts::kGlyphOfA:
      load_font(rig,
                driver_font(height).subspan(std::size_t{'A'} * static_cast<std::size_t>(height)),
                height, 0, false, 1, 0x85);
      return;
    case Fonts::kTwoFonts:
      load_font(rig, driver_font(height), height, 1);
      rig.int10(0x1103, 0x0004);  // attribute bit 3 set: block 1; clear: block 0
      return;
  }
}

class ScreenTextGlyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(ScreenTextGlyphs, ACellReadsAsTheGlyphTheAdapterDraws) {
  const GlyphCase& c = GetParam();
  VideoRig rig(c.kind);
  set_up(rig, c.fonts);
  put(rig, 0, c.code, c.attribute);
  EXPECT_EQ(static_cast<uint32_t>(shown_at_top_left(rig)), static_cast<uint32_t>(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ScreenTextGlyphs,
    ::testing::Values(
        GlyphCase{AdapterKind::kVga, Fonts::kBios, 0x80, 0x07, U'Ç', "RomFontIsCp437"},
        GlyphCase{AdapterKind::kVga, Fonts::kBios, 0xB3, 0x07, U'│', "RomLineIsCp437"},
        GlyphCase{AdapterKind::kVga, Fonts::kDriver, 0x80, 0x07, U'А', "DriverFontCyrillic"},
        // The driver's A and А are one glyph: the code decides.
        GlyphCase{AdapterKind::kVga, Fonts::kDriver, 0x41, 0x07, U'A', "DriverFontLatinA"},
        GlyphCase{AdapterKind::kVga, Fonts::kDriver, 0xD5, 0x07, U'№', "DriverFontNumero"},
        GlyphCase{AdapterKind::kVga, Fonts::kDriver, 0xD3, 0x07, U'│', "DriverFontMovedLine"},
        GlyphCase{AdapterKind::kVga, Fonts::kDriver8Lines, 0x9F, 0x07, U'Я', "Driver8Lines"},
        GlyphCase{AdapterKind::kEga, Fonts::kBios, 0x80, 0x07, U'Ç', "EgaRomFont"},
        GlyphCase{AdapterKind::kEga, Fonts::kDriver, 0xA0, 0x07, U'а', "EgaDriverFont14Lines"},
        GlyphCase{AdapterKind::kEgaMono, Fonts::kDriver, 0x80, 0x07, U'А', "EgaMonoDriverFont"},
        GlyphCase{AdapterKind::kVga, Fonts::kOddGlyph, 0x80, 0x07, frontends::kUnknownGlyph,
                  "GlyphMatchingNothing"},
        // Neither the driver's Е nor the ROM's à at 85h: the glyph of A, whose code is 41h.
        GlyphCase{AdapterKind::kVga, Fonts::kGlyphOfA, 0x85, 0x07, U'A', "GlyphOfAnotherCode"},
        GlyphCase{AdapterKind::kVga, Fonts::kTwoFonts, 0x80, 0x07, U'Ç', "TwoFontsBit3Clear"},
        GlyphCase{AdapterKind::kVga, Fonts::kTwoFonts, 0x80, 0x0F, U'А', "TwoFontsBit3Set"},
        GlyphCase{AdapterKind::kEga, Fonts::kTwoFonts, 0x9F, 0x0E, U'Я', "EgaTwoFontsBit3Set"},
        // No character generator: the ROM, whatever the attribute.
        GlyphCase{AdapterKind::kCga, Fonts::kBios, 0x80, 0x0F, U'Ç', "CgaRom"},
        GlyphCase{AdapterKind::kMda, Fonts::kBios, 0xA0, 0x07, U'á', "MdaRom"}),
    [](const ::testing::TestParamInfo<GlyphCase>& c) {
      return testing_support::adapter_case_name(c.param.kind) + "_" + c.param.what;
    });

TEST(ScreenText, FollowsTheFontsAsTheyChange) {
  VideoRig rig(AdapterKind::kVga);
  put(rig, 0, 0x80, 0x07);
  ScreenText text;
  auto top_left = [&] {
    text.update(rig.video());
    return text.shown(rig.video().displayed_text().at(0).at(0));
  };
  EXPECT_EQ(top_left(), U'Ç');
  load_font(rig, driver_font(16), 16, 0);
  EXPECT_EQ(top_left(), U'А');
  rig.int10(0x1114);  // the ROM's 8x16 font again
  EXPECT_EQ(top_left(), U'Ç');
  rig.int10(0x1112);  // the ROM's 8x8 font: 8 lines, 50 rows
  EXPECT_EQ(top_left(), U'Ç');
}

TEST(ScreenText, LinesAreUtf8WithoutTrailingBlanks) {
  VideoRig rig(AdapterKind::kVga);
  load_font(rig, driver_font(16), 16, 0);
  rig.int10(0x0600, 0x0700, 0x0000, 0x184F);  // clear the screen
  const uint8_t codes[] = {'C', ':', 0x80, 0xD5, ' ', 0x00};
  for (int i = 0; i < 6; ++i) put(rig, i, codes[i], 0x07);
  ScreenText text;
  const std::vector<std::string> lines = text.lines(rig.video());
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "C:А№");
  EXPECT_EQ(lines[1], "");
  EXPECT_TRUE(text.copied_text(rig.video()).starts_with("C:А№\n\n"));
}

TEST(TerminalPicture, CellsAreDrawnThroughTheGlyphsLoaded) {
  VideoRig rig(AdapterKind::kVga);
  put(rig, 0, 0x80, 0x1F);
  put(rig, 1, 'A', 0x07);
  ScreenText text;
  auto first_cells = [&] {
    const frontends::terminal::TerminalFrame frame =
        frontends::terminal::picture_frame(rig.video(), text, 30, 100, "");
    const auto& row = frame.rows.at(0);
    return std::vector<frontends::terminal::TerminalCell>(row.begin(), row.begin() + 2);
  };
  using Cells = std::vector<frontends::terminal::TerminalCell>;
  EXPECT_EQ(first_cells(), (Cells{{U'Ç', 0x1F}, {U'A', 0x07}}));
  load_font(rig, driver_font(16), 16, 0);
  EXPECT_EQ(first_cells(), (Cells{{U'А', 0x1F}, {U'A', 0x07}}));
}

}  // namespace
