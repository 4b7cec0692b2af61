// The character generator: the ROM font a mode set puts into plane 2, INT 10h AH=11h font
// loads (and how the "1x" loads refit the screen), block select, and a font loaded by a
// program through the sequencer and graphics controller, as the driver does.
#include <gtest/gtest.h>

#include <array>
#include <span>

#include "machine/video/video_rom.h"
#include "support/case_names.h"
#include "video_test_rig.h"

namespace {

using machine::AdapterKind;
using testing_support::adapter_case_name;
using testing_support::hex_case_name;
using video_testing::VideoRig;

#define OFF(field) BDA_OFFSET(field)

// A font is a run of glyphs in code order, `height` bytes each, so 'A' (65) at height 16 starts at
// byte 1040. The result is a view into the ROM font, not a copy, and the font must be non-empty
// for the subspan to be valid.
std::span<const uint8_t> rom_glyph(int height, uint8_t ch) {
  return machine::video_rom::font(height).subspan(static_cast<std::size_t>(ch * height),
                                                  static_cast<std::size_t>(height));
}

// `height` is both the size of the ROM font to compare with and the number of scan lines the
// monitor's glyph must have.
struct ModeFontCase {
  AdapterKind adapter;
  uint16_t ax;
  int height;
};

class VideoModeFontTest : public ::testing::TestWithParam<ModeFontCase> {};

TEST_P(VideoModeFontTest, ModeSetLeavesTheRomFontInPlaneTwoAndTheMonitorDrawsIt) {
  const ModeFontCase& c = GetParam();
  VideoRig rig(c.adapter);
  rig.int10(c.ax);
  // An empty font would make the subspan in rom_glyph undefined, so the test stops here first.
  ASSERT_FALSE(machine::video_rom::font(c.height).empty());
  for (uint8_t ch : {uint8_t{'A'}, uint8_t{0xB3}, uint8_t{0xFE}}) {
    std::span<const uint8_t> rom = rom_glyph(c.height, ch);
    const machine::Glyph g = rig.video().glyph(ch, 0x07);
    // Fatal on a mismatch, since `height` bounds the row loop below.
    ASSERT_EQ(g.height, c.height);
    for (int y = 0; y < c.height; ++y) {
      // Plane 2 gives each character 32 bytes whatever its height, unlike the packed ROM font: row
      // 3 of 'A' is at 65 * 32 + 3 = 2083.
      EXPECT_EQ(rig.ega().planes().at(2, ch * 32u + static_cast<uint32_t>(y)),
                rom[static_cast<std::size_t>(y)]);
      // The leftmost dot is the highest bit. A 9-dot cell shifts right by 1 to drop the ninth dot,
      // an 8-dot cell by 0, leaving the font byte.
      EXPECT_EQ(g.rows[static_cast<std::size_t>(y)] >> (g.width - 8),
                rom[static_cast<std::size_t>(y)]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PerAdapter, VideoModeFontTest,
                         ::testing::Values(ModeFontCase{AdapterKind::kVga, 0x0003, 16},
                                           ModeFontCase{AdapterKind::kVga, 0x0001, 16},
                                           ModeFontCase{AdapterKind::kVga, 0x0007, 16},
                                           ModeFontCase{AdapterKind::kEga, 0x0003, 14},
                                           ModeFontCase{AdapterKind::kEgaMono, 0x0007, 14}),
                         [](const ::testing::TestParamInfo<ModeFontCase>& case_info) {
                           const auto& p = case_info.param;
                           return adapter_case_name(p.adapter) + "_Mode" + hex_case_name(p.ax);
                         });

TEST(VideoCharacterRom, CgaAndMdaDrawFromTheirOwnRoms) {
  VideoRig cga(AdapterKind::kCga);
  machine::Glyph g = cga.video().glyph('A', 0x07);
  ASSERT_EQ(g.width, 8);
  ASSERT_EQ(g.height, 8);
  for (int y = 0; y < 8; ++y)
    EXPECT_EQ(g.rows[static_cast<std::size_t>(y)], rom_glyph(8, 'A')[static_cast<std::size_t>(y)]);

  VideoRig mda(AdapterKind::kMda);
  g = mda.video().glyph(0xC4, 0x07);  // a line-drawing code: the 9th dot repeats the 8th
  ASSERT_EQ(g.width, 9);
  ASSERT_EQ(g.height, 14);
  for (int y = 0; y < 14; ++y) {
    const uint8_t bits = rom_glyph(14, 0xC4)[static_cast<std::size_t>(y)];
    // Nine bits wide: a ROM byte of FFh becomes 1FFh, while one ending in a 0 bit keeps the ninth
    // dot clear.
    EXPECT_EQ(g.rows[static_cast<std::size_t>(y)], (bits << 1) | (bits & 1));
  }
  EXPECT_EQ(mda.video().glyph('A', 0x07).rows[5] & 1, 0);  // others get a blank 9th dot
}

struct RefitCase {
  AdapterKind adapter;
  uint16_t font_ax;
  uint8_t rows_minus_one;
  uint16_t height;
  // The low five bits are the character height minus one. The VGA values also have bit 6 set,
  // which a refit must leave alone: 47h is 40h plus 7.
  uint8_t max_scan_line;  // CRTC 09h
  // The last displayed line, rows times height minus one: 28 rows of 14 lines end at 391, 43 rows
  // of 8 at 343.
  uint16_t display_end;   // CRTC 12h with its overflow bits
  std::size_t displayed_rows;
  // Rows times 80 columns times 2 bytes, rounded up to a multiple of 256: 28 rows take 4480 bytes,
  // so 4608 (1200h).
  uint16_t page_size;
};

class VideoFontRefitTest : public ::testing::TestWithParam<RefitCase> {};

TEST_P(VideoFontRefitTest, OneXLoadSetsRowsPointsAndTheCrtc) {
  const RefitCase& c = GetParam();
  VideoRig rig(c.adapter);
  // BX = 0 loads block 0. CX and DX hold marker values to show that the call hands them back
  // unchanged.
  const platform::Registers out = rig.int10(c.font_ax, 0x0000, 0xCCCC, 0xDDDD);
  EXPECT_EQ(out.ax, c.font_ax);
  EXPECT_EQ(out.cx, 0xCCCC);
  EXPECT_EQ(out.dx, 0xDDDD);
  EXPECT_EQ(rig.bda8(OFF(video_rows)), c.rows_minus_one);
  EXPECT_EQ(rig.bda16(OFF(character_height)), c.height);
  EXPECT_EQ(rig.bda16(OFF(video_page_size)), c.page_size);
  EXPECT_EQ(rig.bda16(OFF(video_columns)), 80);
  EXPECT_EQ(rig.video().crtc_register(0x09), c.max_scan_line);
  const uint8_t overflow = rig.video().crtc_register(0x07);
  // Overflow bit 1 moves up to bit 8 and, on the VGA only, bit 6 to bit 9. For 399 (18Fh) register
  // 12h holds 8Fh and overflow bit 1 supplies the 256.
  const uint16_t end =
      static_cast<uint16_t>(rig.video().crtc_register(0x12) | (overflow & 0x02) << 7 |
                            (c.adapter == AdapterKind::kVga ? (overflow & 0x40) << 3 : 0));
  EXPECT_EQ(end, c.display_end);
  EXPECT_EQ(rig.video().displayed_text().size(), c.displayed_rows);
  // BH = 2 asks for the 8x14 font's address, yet CX must report the height now in use, 8 after an
  // 8x8 load.
  const platform::Registers info = rig.int10(0x1130, 0x0200);
  EXPECT_EQ(info.cx, c.height);
  EXPECT_EQ(info.dl(), c.rows_minus_one);
  EXPECT_EQ(rig.video().glyph('A', 0x07).height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoFontRefitTest,
    ::testing::Values(RefitCase{AdapterKind::kVga, 0x1112, 0x31, 8, 0x47, 399, 50, 0x2000},
                      RefitCase{AdapterKind::kVga, 0x1111, 0x1B, 14, 0x4D, 391, 28, 0x1200},
                      RefitCase{AdapterKind::kVga, 0x1114, 0x18, 16, 0x4F, 399, 25, 0x1000},
                      RefitCase{AdapterKind::kEga, 0x1112, 0x2A, 8, 0x07, 343, 43, 0x1B00},
                      RefitCase{AdapterKind::kEga, 0x1111, 0x18, 14, 0x0D, 349, 25, 0x1000},
                      // The EGA has no 8x16 font: 1114h changes nothing.
                      RefitCase{AdapterKind::kEga, 0x1114, 0x18, 14, 0x0D, 349, 25, 0x1000}),
    [](const ::testing::TestParamInfo<RefitCase>& case_info) {
      const auto& p = case_info.param;
      return adapter_case_name(p.adapter) + "_Load" + hex_case_name(p.font_ax, 4);
    });

TEST(VideoFontLoad, PlainLoadOnlyReplacesGlyphs) {
  VideoRig rig(AdapterKind::kVga);
  // 1102h loads the 8x8 font without a refit, so the rows, the character height and CRTC 09h must
  // still describe 16-line characters.
  rig.int10(0x1102);
  EXPECT_EQ(rig.bda8(OFF(video_rows)), 0x18);
  EXPECT_EQ(rig.bda16(OFF(character_height)), 16);
  EXPECT_EQ(rig.video().crtc_register(0x09), 0x4F);
  EXPECT_EQ(rig.ega().planes().at(2, 'A' * 32u + 3), rom_glyph(8, 'A')[3]);
}

TEST(VideoFontLoad, UserFontGoesToItsBlockAndBlockSelectPicksItByAttribute) {
  VideoRig rig(AdapterKind::kVga);
  std::array<uint8_t, 32> pattern{};
  // One dot per row, moving right and repeating every 8 rows, so a glyph read from a wrong row
  // shows up.
  for (std::size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<uint8_t>(0x80 >> (i % 8));
  rig.memory().load(0x90000, std::span<const uint8_t>(pattern.data(), 32));
  platform::Registers in;
  in.ax = 0x1100;
  // BH is the source glyph size and BL the block; CX below counts characters and DX is the first
  // code, so this loads 'A' and 'B'.
  in.bx = 0x1001;  // 16 bytes per character, block 1
  in.cx = 2;
  in.dx = 'A';
  in.es = 0x9000;
  in.bp = 0;
  rig.int10(in);
  // The source is packed at 16 bytes a glyph but stored 32 apart, with block 1 at 4000h. Row 9 of
  // 'B' is pattern[25], 80h >> 1 = 40h.
  EXPECT_EQ(rig.ega().planes().at(2, 0x4000 + 'B' * 32u + 9), 0x40);
  EXPECT_EQ(rig.video().glyph('A', 0x0F).rows[0] >> 1, rom_glyph(16, 'A')[0]);  // block 0 still
  rig.int10(0x1103, 0x0004);  // attribute bit 3 set: block 1
  EXPECT_EQ(rig.ega().sequencer_register(0x03), 0x04);
  EXPECT_EQ(rig.video().glyph('A', 0x0F).rows[2] >> 1, 0x20);
  // Attribute 07h has bit 3 clear and still selects block 0, so both fonts are on screen at once.
  EXPECT_EQ(rig.video().glyph('A', 0x07).rows[2] >> 1, rom_glyph(16, 'A')[2]);
}

TEST(VideoFontLoad, GraphicsFontCallsSetTheVectorsAndTheTextSize) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0013);
  rig.int10(0x1122, 0x0003);  // 8x14, 43 rows
  // Vector 43h, offset then segment, must point to the 8x14 font in the video ROM at C000:0900.
  EXPECT_EQ(rig.memory().peek16(0x43 * 4), 0x0900);
  EXPECT_EQ(rig.memory().peek16(0x43 * 4 + 2), 0xC000);
  // The BIOS data area holds the row count minus one, so 43 rows read as 42.
  EXPECT_EQ(rig.bda8(OFF(video_rows)), 42);
  EXPECT_EQ(rig.bda16(OFF(character_height)), 14);
  platform::Registers in;
  in.ax = 0x1120;
  in.es = 0x9000;
  in.bp = 0x0400;
  rig.int10(in);
  // 1120h sets vector 1Fh, the separate pointer to the upper 128 characters of the 8x8 graphics
  // font.
  EXPECT_EQ(rig.memory().peek16(0x1F * 4), 0x0400);
  EXPECT_EQ(rig.memory().peek16(0x1F * 4 + 2), 0x9000);
  in.ax = 0x1121;
  // BL = 0 takes the row count from DL, here 20, and CX gives the bytes per character. ES is still
  // 9000h from the call before.
  in.bx = 0x0000;
  in.cx = 10;
  in.dx = 20;
  in.bp = 0x0800;
  rig.int10(in);
  EXPECT_EQ(rig.memory().peek16(0x43 * 4), 0x0800);
  EXPECT_EQ(rig.bda8(OFF(video_rows)), 19);
  EXPECT_EQ(rig.bda16(OFF(character_height)), 10);
}

TEST(VideoFontLoad, CgaAndMdaHaveNoCharacterGenerator) {
  for (AdapterKind kind : {AdapterKind::kCga, AdapterKind::kMda}) {
    VideoRig rig(kind);
    // Taken before the call, so the check below holds whatever value the adapter's mode uses.
    const uint8_t crtc9 = rig.video().crtc_register(0x09);
    const platform::Registers out = rig.int10(0x1112, 0x0000, 0xCCCC, 0xDDDD);
    EXPECT_EQ(out.ax, 0x1112);
    EXPECT_EQ(out.cx, 0xCCCC);
    EXPECT_EQ(rig.video().crtc_register(0x09), crtc9);
    EXPECT_EQ(rig.bda8(OFF(video_rows)), 0);
  }
}

// The driver's sequence: plane 2 alone at A0000h, glyphs written, text addressing back.
void load_glyph_like_the_driver(platform::Cpu& cpu, uint8_t code,
                                const std::array<uint8_t, 16>& rows, bool mono) {
  // A word write puts the index in the low byte at 3C4h and the value in the high byte at 3C5h:
  // seq(0x02, 0x04) sends 0402h.
  const auto seq = [&](uint8_t i, uint8_t v) {
    cpu.out16(0x3C4, static_cast<uint16_t>(i | v << 8));
  };
  const auto gc = [&](uint8_t i, uint8_t v) {
    cpu.out16(0x3CE, static_cast<uint16_t>(i | v << 8));
  };
  // Text mode spreads even and odd addresses over planes 0 and 1. These five writes select plane 2
  // for writing and reading and make addressing sequential, so that glyph bytes land in
  // consecutive offsets.
  seq(0x02, 0x04);
  seq(0x04, 0x07);
  gc(0x04, 0x02);
  gc(0x05, 0x00);
  gc(0x06, 0x04);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    cpu.write8(0xA000, static_cast<uint16_t>(code * 32 + y), rows[y]);
  }
  EXPECT_EQ(cpu.read8(0xA000, static_cast<uint16_t>(code * 32 + 1)), rows[1]);  // plane 2 read
  // Planes 0 and 1 with odd/even addressing must come back before any more text is written, or
  // characters and attributes would miss their planes.
  seq(0x02, 0x03);
  seq(0x04, 0x03);
  gc(0x04, 0x00);
  gc(0x05, 0x10);
  // The window returns to B0000h for monochrome or B8000h for colour.
  gc(0x06, mono ? 0x0A : 0x0E);
}

class VideoDriverFontLoadTest : public ::testing::TestWithParam<AdapterKind> {};

TEST_P(VideoDriverFontLoadTest, PlaneTwoSequenceLeavesTextReadableAndShowsTheGlyph) {
  VideoRig rig(GetParam());
  const bool mono = rig.video().is_monochrome();
  rig.int10(0x0E41, 0x0007);  // 'A' at row 0, column 0
  std::array<uint8_t, 16> rows{};
  // F0h, F1h up to FFh: each row differs, so a swapped or missing row cannot pass.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = static_cast<uint8_t>(0xF0 ^ y);
  rig.run([&](platform::Cpu& cpu) { load_glyph_like_the_driver(cpu, 0x80, rows, mono); });
  rig.int10(0x0E80, 0x0007);
  rig.int10(0x0E42, 0x0007);
  // The literal is split because a hex escape takes every hex digit after it, and "\x80B" would be
  // read as one character.
  EXPECT_EQ(rig.row_text(0).substr(0, 3),
            "A\x80"
            "B");
  EXPECT_EQ(rig.int10(0x0800).ax, 0x0720);  // the cursor sits after the B, on a blank
  const uint16_t text_segment = mono ? 0xB000 : 0xB800;
  // Offset 2 is the character byte of the second cell, showing that CPU reads reach the text
  // planes again.
  EXPECT_EQ(rig.memory().peek(machine::linear(text_segment, 2)), 0x80);
  const machine::Glyph g = rig.video().glyph(0x80, 0x07);
  // The EGA's cell is 14 lines high, so the last two of the 16 rows loaded are not drawn there.
  const int height = std::min(g.height, 16);
  for (int y = 0; y < height; ++y) {
    EXPECT_EQ(g.rows[static_cast<std::size_t>(y)] >> (g.width - 8),
              rows[static_cast<std::size_t>(y)]);
  }
}

INSTANTIATE_TEST_SUITE_P(EgaClass, VideoDriverFontLoadTest,
                         ::testing::Values(AdapterKind::kVga, AdapterKind::kEga,
                                           AdapterKind::kEgaMono),
                         [](const ::testing::TestParamInfo<AdapterKind>& case_info) {
                           const auto& p = case_info.param;
                           return adapter_case_name(p);
                         });

}  // namespace
