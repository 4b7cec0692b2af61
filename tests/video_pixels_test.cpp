// The pixel rendering of the monitor: frame sizes per adapter and mode, glyph dots in
// the attribute's colours, the 9th dot column, the rows the CRTC displays, the cursor,
// palette and DAC colours, and pictures that are not text.
#include <gtest/gtest.h>

#include <array>

#include "machine/video/pixel_renderer.h"
#include "support/case_names.h"
#include "video_test_rig.h"

namespace {

using machine::AdapterKind;
using machine::PixelFrame;
using machine::Rgb;
using testing_support::adapter_case_name;
using testing_support::hex_case_name;
using video_testing::VideoRig;

// Renders the emulated screen into a PixelFrame and compares single dots or counts of dots with
// the expected colours. Most tests set a mode, place characters through INT 10h with put_cell,
// optionally load a solid glyph, and then render the rig's video adapter. A frame is a picture of
// one moment, so tests that change state afterwards render again. The last tests pass or compute a
// blink phase instead of using the default. DAC levels 15h, 2Ah and 3Fh appear here as 55h, AAh
// and FFh.
constexpr Rgb kBlack = {0x00, 0x00, 0x00};
constexpr Rgb kBlue = {0x00, 0x00, 0xAA};
constexpr Rgb kRed = {0xFF, 0x00, 0x00};
constexpr Rgb kLightGrey = {0xAA, 0xAA, 0xAA};
constexpr Rgb kYellow = {0xFF, 0xFF, 0x55};
constexpr Rgb kMonoNormal = {0x00, 0xAA, 0x00};
constexpr Rgb kMonoBright = {0x55, 0xFF, 0x55};

// Writes a character and attribute at a cell through INT 10h, then puts the cursor on the
// top left cell, away from it.
void put_cell(VideoRig& rig, int row, int column, uint8_t character, uint8_t attribute) {
  // DH is the row and DL the column, so row 2, column 3 gives 0203h, on page 0.
  rig.int10(0x0200, 0x0000, 0, static_cast<uint16_t>(row << 8 | column));
  // Function 09h takes the attribute in BL and the page in BH. Passing the attribute as the whole
  // of BX therefore selects page 0, and the count of 1 keeps the neighbouring cells untouched.
  rig.int10(static_cast<uint16_t>(0x0900 | character), attribute, 1);
  rig.int10(0x0200, 0x0000, 0, 0x0000);
}

// Loads one pattern of `height` lines, every line `bits`, for a character of block 0.
void load_solid_glyph(VideoRig& rig, uint8_t character, uint8_t bits, int height) {
  // A glyph is one byte per line, stored at 9000:0000, the address handed over in ES:BP below.
  for (int y = 0; y < height; ++y) rig.memory().ram(0x90000 + static_cast<uint32_t>(y)) = bits;
  platform::Registers r;
  r.ax = 0x1100;
  // The height should match the font in use: 16 gives BX = 1000h.
  r.bx = static_cast<uint16_t>(height << 8);  // BH height, BL block 0
  r.cx = 1;
  r.dx = character;
  r.es = 0x9000;
  r.bp = 0x0000;
  rig.int10(r);
}

// Measured in monitor dots, not character cells. The right and bottom edges are exclusive, so
// neighbouring areas share no dots.
struct CellArea {
  int left = 0, top = 0, width = 0, height = 0;
};

// Counts the dots of an area in a colour.
int dots_in(const PixelFrame& frame, const CellArea& a, Rgb colour) {
  int n = 0;
  for (int y = a.top; y < a.top + a.height; ++y) {
    for (int x = a.left; x < a.left + a.width; ++x) n += frame.at(x, y) == colour ? 1 : 0;
  }
  return n;
}

struct FrameCase {
  AdapterKind adapter;
  uint16_t mode_ax;
  int width, height;
  // 2 in the 40-column modes, where each glyph dot is drawn twice: 40 columns of 9 dots doubled is
  // 720, the same width as 80 columns undoubled.
  int dot_repeat;  // monitor dots per glyph dot
  uint8_t attribute;
  Rgb foreground, background;
};

class VideoPixelsTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(VideoPixelsTest, CellsShowTheirGlyphInTheAttributeColours) {
  const FrameCase& c = GetParam();
  VideoRig rig(c.adapter);
  rig.int10(c.mode_ax);
  put_cell(rig, 2, 3, 'A', c.attribute);
  const PixelFrame frame = machine::render_frame(rig.video());
  ASSERT_EQ(frame.width(), c.width);
  ASSERT_EQ(frame.height(), c.height);

  // The expected shape comes from the adapter's own glyph, so the test checks placement and
  // colouring and needs no copy of the font.
  const machine::Glyph glyph = rig.video().glyph('A', c.attribute);
  const int cell_width = glyph.width * c.dot_repeat;
  const int columns = static_cast<int>(rig.video().displayed_text().front().size());
  // Ties glyph width, repeat and columns to the frame before any dot is addressed: 80 * 8 * 1 =
  // 640 on the EGA, 40 * 9 * 2 = 720 on the VGA.
  ASSERT_EQ(columns * cell_width, c.width);
  const int left = 3 * cell_width;
  const int top = 2 * glyph.height;
  int lit = 0;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < cell_width; ++x) {
      // The division maps monitor dots back to glyph dots: with a repeat of 2, x = 4 and x = 5
      // both read glyph dot 2.
      const bool on = glyph.pixel(x / c.dot_repeat, y);
      lit += on ? 1 : 0;
      ASSERT_EQ(frame.at(left + x, top + y), on ? c.foreground : c.background)
          << "dot " << x << "," << y;
    }
  }
  // A blank or completely filled glyph would satisfy the loop without showing that both colours
  // are used, so some dots must be lit and some not.
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, cell_width * glyph.height);
  // The blank cells beside it show their black background.
  EXPECT_EQ(frame.at(left - 1, top), kBlack);
  EXPECT_EQ(frame.at(left + cell_width, top), kBlack);
}

// Attribute 1Eh is yellow on blue, two colours that differ from the black around the cell. On the
// MDA, 70h swaps normal video's two colours.
INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoPixelsTest,
    ::testing::Values(FrameCase{AdapterKind::kVga, 0x0003, 720, 400, 1, 0x1E, kYellow, kBlue},
                      FrameCase{AdapterKind::kVga, 0x0001, 720, 400, 2, 0x1E, kYellow, kBlue},
                      FrameCase{AdapterKind::kEga, 0x0003, 640, 350, 1, 0x1E, kYellow, kBlue},
                      FrameCase{AdapterKind::kEga, 0x0001, 640, 350, 2, 0x1E, kYellow, kBlue},
                      FrameCase{AdapterKind::kCga, 0x0003, 640, 200, 1, 0x1E, kYellow, kBlue},
                      FrameCase{AdapterKind::kCga, 0x0001, 640, 200, 2, 0x1E, kYellow, kBlue},
                      FrameCase{AdapterKind::kEgaMono, 0x0007, 720, 350, 1, 0x0F, kMonoBright,
                                kBlack},
                      FrameCase{AdapterKind::kMda, 0x0007, 720, 350, 1, 0x07, kMonoNormal, kBlack},
                      FrameCase{AdapterKind::kMda, 0x0007, 720, 350, 1, 0x70, kBlack, kMonoNormal}),
    [](const ::testing::TestParamInfo<FrameCase>& case_info) {
      const auto& p = case_info.param;
      // The attribute is in the name because the MDA appears twice with mode 7.
      return adapter_case_name(p.adapter) + "_Mode" + hex_case_name(p.mode_ax) + "_Attribute" +
             hex_case_name(p.attribute);
    });

TEST(VideoPixels, TheNinthColumnRepeatsTheEighthOnlyForLineDrawingCodes) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0003);
  // C5h lies inside the line drawing range, DFh is its last code, E0h is just past it and 55h far
  // from it. All four glyphs are solid, so the eighth dot is lit in each and only the ninth tells
  // them apart.
  for (uint8_t ch : {uint8_t{0xC5}, uint8_t{0x55}, uint8_t{0xDF}, uint8_t{0xE0}}) {
    load_solid_glyph(rig, ch, 0xFF, 16);
  }
  put_cell(rig, 1, 0, 0xC5, 0x07);
  put_cell(rig, 1, 1, 0x55, 0x07);
  put_cell(rig, 1, 2, 0xDF, 0x07);
  put_cell(rig, 1, 3, 0xE0, 0x07);
  const PixelFrame frame = machine::render_frame(rig.video());
  for (int line = 16; line < 32; ++line) {
    EXPECT_EQ(frame.at(7, line), kLightGrey);
    EXPECT_EQ(frame.at(8, line), kLightGrey) << "C5h";
    EXPECT_EQ(frame.at(9 + 8, line), kBlack) << "55h";
    EXPECT_EQ(frame.at(18 + 8, line), kLightGrey) << "DFh";
    EXPECT_EQ(frame.at(27 + 8, line), kBlack) << "E0h";
  }

  // The MDA's ROM glyphs: the horizontal line of C4h runs through the 9th column, 'A'
  // never touches it.
  VideoRig mda(AdapterKind::kMda);
  mda.int10(0x0007);
  put_cell(mda, 0, 1, 0xC4, 0x07);
  put_cell(mda, 0, 2, 'A', 0x07);
  const PixelFrame mono = machine::render_frame(mda.video());
  const machine::Glyph line_glyph = mda.video().glyph(0xC4, 0x07);
  // Counts the lines whose eighth dot is lit. If the glyph had none, the copy rule would be
  // satisfied by black dots alone.
  int ninth_lit = 0;
  for (int y = 0; y < 14; ++y) {
    const bool eighth = line_glyph.pixel(7, y);
    EXPECT_EQ(mono.at(9 + 8, y), eighth ? kMonoNormal : kBlack) << "line " << y;
    ninth_lit += eighth ? 1 : 0;
    EXPECT_EQ(mono.at(18 + 8, y), kBlack);
  }
  EXPECT_GT(ninth_lit, 0);
}

TEST(VideoPixels, TheFrameHoldsTheRowsTheCrtcDisplays) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0003);
  rig.int10(0x1112);  // 8x8 font: 50 rows on the same 400 lines
  // Has to come after 1112h, which loads a font of its own and would overwrite this glyph. The
  // height is 8 to suit the new cells.
  load_solid_glyph(rig, 0xDB, 0xFF, 8);
  put_cell(rig, 49, 0, 0xDB, 0x0F);
  PixelFrame frame = machine::render_frame(rig.video());
  EXPECT_EQ(frame.width(), 720);
  EXPECT_EQ(frame.height(), 400);
  EXPECT_EQ(dots_in(frame, {0, 392, 9, 8}, {0xFF, 0xFF, 0xFF}), 9 * 8);
  // The row above stays black, which shows that the block was neither shifted nor stretched
  // upwards.
  EXPECT_EQ(dots_in(frame, {0, 384, 9, 8}, kBlack), 9 * 8);

  // 25 rows of 16 lines, then the CRTC's vertical display end moved to line 415: a 26th
  // row, read from the memory after the 25th.
  VideoRig vga(AdapterKind::kVga);
  vga.int10(0x0003);
  EXPECT_EQ(machine::render_frame(vga.video()).height(), 400);
  load_solid_glyph(vga, 0xDB, 0xFF, 16);
  // Written straight to memory, as the 26th row is outside the 25 rows the BIOS works with. A row
  // is 160 bytes: 80 characters with their attributes.
  vga.memory().write(0xB8000 + 25 * 160, 0xDB);
  vga.memory().write(0xB8000 + 25 * 160 + 1, 0x4F);
  vga.run([](platform::Cpu& cpu) {
    cpu.out8(0x3D4, 0x12);
    cpu.out8(0x3D5, 0x9F);  // 415 with overflow bit 8, which mode 3 already sets
  });
  frame = machine::render_frame(vga.video());
  // The end register holds the last line, so 415 means 416 lines, exactly 26 rows of 16.
  EXPECT_EQ(frame.height(), 416);
  EXPECT_EQ(dots_in(frame, {0, 400, 9, 16}, {0xFF, 0xFF, 0xFF}), 9 * 16);
}

TEST(VideoPixels, TheCursorShowsOnItsLinesInTheCellsForegroundUnlessHidden) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0003);
  rig.int10(0x0200, 0x0000, 0, 0x0102);  // row 1, column 2, a blank cell 07h
  PixelFrame frame = machine::render_frame(rig.video());
  const machine::CursorView cursor = rig.video().cursor();
  ASSERT_TRUE(cursor.visible);
  const CellArea cell = {2 * 9, 16, 9, 16};
  for (int y = 0; y < 16; ++y) {
    // Both cursor lines belong to the cursor. The check asks for all 9 dots of a line, so the
    // cursor must cover the ninth column as well.
    const bool on = y >= cursor.first_line && y <= cursor.last_line;
    EXPECT_EQ(dots_in(frame, {cell.left, cell.top + y, 9, 1}, on ? kLightGrey : kBlack), 9)
        << "line " << y;
  }
  // Makes sure the cursor lines fall inside the cell; otherwise the loop could pass on black lines
  // alone.
  EXPECT_GT(dots_in(frame, cell, kLightGrey), 0);

  // Bit 5 of CH, the start line, hides the cursor.
  rig.int10(0x0100, 0, 0x2000);  // cursor off
  frame = machine::render_frame(rig.video());
  EXPECT_EQ(dots_in(frame, cell, kBlack), 9 * 16);
}

TEST(VideoPixels, ColoursFollowThePaletteRegistersAndTheDac) {
  VideoRig vga(AdapterKind::kVga);
  vga.int10(0x0003);
  // A space has no lit dots, so the cell shows just its background, colour 1. The cell in column 1
  // starts at dot 9 on the VGA and dot 8 on the EGA.
  put_cell(vga, 0, 1, 0x20, 0x1E);
  platform::Registers dac;
  dac.ax = 0x1010;  // DAC register 01h: full red
  dac.bx = 0x0001;
  // DH is red. The 6-bit maximum 3Fh must come out as FFh, and the frame has to follow the DAC
  // without a new mode set.
  dac.dx = 0x3F00;
  vga.int10(dac);
  EXPECT_EQ(machine::render_frame(vga.video()).at(9, 0), kRed);

  VideoRig ega(AdapterKind::kEga);
  ega.int10(0x0003);
  put_cell(ega, 0, 1, 0x20, 0x1E);
  // The capital bits weigh AAh and the small ones 55h. 111100 therefore gives red AAh + 55h = FFh,
  // with green and blue at 55h each.
  ega.int10(0x1000, 0x3C01);  // palette register 1 = 3Ch: rgbRGB 111100
  EXPECT_EQ(machine::render_frame(ega.video()).at(8, 0), (Rgb{0xFF, 0x55, 0x55}));
}

struct BlankCase {
  AdapterKind adapter;
  uint16_t mode_ax;
  bool screen_off;  // VGA: sequencer clocking mode bit 5
  int width, height;
};

class VideoBlankPictureTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(VideoBlankPictureTest, GraphicsAndABlankedScreenComeOutBlackAtTheirSize) {
  const BlankCase& c = GetParam();
  VideoRig rig(c.adapter);
  rig.int10(c.mode_ax);
  // Both memory windows are filled because the modes differ in which one they use. With non-zero
  // memory, a black picture is not merely the result of empty memory.
  for (uint32_t i = 0; i < 0x100; ++i) rig.memory().write(0xB8000 + i, 0xFF);
  for (uint32_t i = 0; i < 0x100; ++i) rig.memory().write(0xA0000 + i, 0xFF);
  if (c.screen_off) {
    rig.run([](platform::Cpu& cpu) {
      cpu.out8(0x3C4, 0x01);
      // Reads the register back first so that bit 5 is added and the mode's other clocking bits
      // stay as they were.
      cpu.out8(0x3C5, static_cast<uint8_t>(cpu.in8(0x3C5) | 0x20));
    });
  }
  const PixelFrame frame = machine::render_frame(rig.video());
  ASSERT_EQ(frame.width(), c.width);
  ASSERT_EQ(frame.height(), c.height);
  EXPECT_EQ(dots_in(frame, {0, 0, c.width, c.height}, kBlack), c.width * c.height);
}

// Sizes are monitor dots, not memory pixels: mode 13h has 320x200 pixels and is doubled both ways
// to 640x400, while CGA mode 4 is doubled just in width.
INSTANTIATE_TEST_SUITE_P(Modes, VideoBlankPictureTest,
                         ::testing::Values(BlankCase{AdapterKind::kVga, 0x0013, false, 640, 400},
                                           BlankCase{AdapterKind::kVga, 0x0012, false, 640, 480},
                                           BlankCase{AdapterKind::kEga, 0x0010, false, 640, 350},
                                           BlankCase{AdapterKind::kCga, 0x0004, false, 640, 200},
                                           BlankCase{AdapterKind::kCga, 0x0006, false, 640, 200},
                                           BlankCase{AdapterKind::kVga, 0x0003, true, 720, 400}),
                         [](const ::testing::TestParamInfo<BlankCase>& case_info) {
                           const auto& p = case_info.param;
                           return adapter_case_name(p.adapter) + "_Mode" +
                                  hex_case_name(p.mode_ax) + (p.screen_off ? "_ScreenOff" : "");
                         });

}  // namespace

TEST(VideoPixels, BlinkingCellsAndTheCursorFollowTheBlinkPhase) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0003);
  // Same letter and foreground as its neighbour; attribute bit 7 is the one difference, so the two
  // cells can be compared dot for dot.
  put_cell(rig, 2, 3, 'A', 0x87);  // blinking light grey on black
  put_cell(rig, 2, 4, 'A', 0x07);
  const CellArea blinking = {3 * 9, 32, 9, 16};
  const CellArea steady = {4 * 9, 32, 9, 16};
  const CellArea cursor_cell = {0, 0, 9, 16};
  // The dot count of the steady letter serves as the reference, which avoids a number that depends
  // on the font.
  const int glyph_dots = dots_in(machine::render_frame(rig.video()), steady, kLightGrey);
  ASSERT_GT(glyph_dots, 0);

  struct Case {
    // The first flag shows blinking characters and the second shows the cursor. They are
    // independent: {false, true} hides the letter but still draws the cursor.
    machine::BlinkPhase phase;
    int blinking_dots;
    bool cursor_drawn;
  };
  for (const Case& c : {Case{{true, true}, glyph_dots, true}, Case{{false, true}, 0, true},
                        Case{{true, false}, glyph_dots, false}}) {
    const PixelFrame frame = machine::render_frame(rig.video(), c.phase);
    EXPECT_EQ(dots_in(frame, blinking, kLightGrey), c.blinking_dots);
    EXPECT_EQ(dots_in(frame, steady, kLightGrey), glyph_dots);
    EXPECT_EQ(dots_in(frame, cursor_cell, kLightGrey) > 0, c.cursor_drawn);
  }

  // With bit 7 meaning a bright background, nothing blinks.
  rig.int10(0x1003, 0x0000);
  // The phase that hid the letter before must now leave it visible. Bit 7 has become background
  // intensity, and the foreground is still light grey.
  const PixelFrame bright = machine::render_frame(rig.video(), {false, true});
  EXPECT_EQ(dots_in(bright, blinking, kLightGrey), glyph_dots);
}

TEST(VideoPixels, TheBlinkPhaseFollowsTheFrameRate) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0003);  // 70 frames a second
  // The length of a frame in timer ticks. The division rounds down, so one is added; otherwise a
  // multiple of it could fall just short of the intended frame.
  const uint64_t frame = machine::kPitHz / 70 + 1;
  EXPECT_EQ(machine::blink_phase(rig.video(), 0), (machine::BlinkPhase{true, true}));
  // The cursor changes every 8 frames and characters every 16. At frame 8 the cursor is off, at 16
  // it is back while characters are off, and at 32 both are shown again.
  EXPECT_EQ(machine::blink_phase(rig.video(), 8 * frame), (machine::BlinkPhase{true, false}));
  EXPECT_EQ(machine::blink_phase(rig.video(), 16 * frame), (machine::BlinkPhase{false, true}));
  EXPECT_EQ(machine::blink_phase(rig.video(), 32 * frame), (machine::BlinkPhase{true, true}));
}
