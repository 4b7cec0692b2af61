// INT 10h cursor and text functions: cursor shape (with the EGA/VGA cursor emulation),
// position, display page, scrolling, reading and writing cells, teletype, write string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/virtual_time.h"
#include "video_test_rig.h"

namespace {

using machine::AdapterKind;
using testing_support::adapter_case_name;
using testing_support::hex_case_name;
using video_testing::VideoRig;

// Gives the field offset that bda8 and bda16 expect; they add the linear base of the BIOS data
// area themselves.
#define OFF(field) BDA_OFFSET(field)

// Joins two neighbouring CRTC registers, high byte at the lower index. The tests read 0Ah (cursor
// shape), 0Ch (start address) and 0Eh (cursor location); 03h in 0Eh and 25h in 0Fh give 0325h,
// cell 805.
uint16_t crtc_pair(VideoRig& rig, uint8_t high) {
  return static_cast<uint16_t>(rig.video().crtc_register(high) << 8 |
                               rig.video().crtc_register(static_cast<uint8_t>(high + 1)));
}

class VideoTeletypeTimeTest : public ::testing::TestWithParam<AdapterKind> {};

// Prints through AH=0Eh, one interrupt per character, on page 0. The inner cast keeps a byte above
// 7Fh from being sign-extended over the function number in AH.
void teletype(VideoRig& rig, const std::string& text) {
  for (char ch : text) rig.int10(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(ch)), 0x0007);
}

// Shapes hold the start line in the high byte and the end line in the low byte, as CH and CL do.
// The font value, when not 0, is a whole AX for INT 10h: 1112h loads the 8x8 font.
struct CursorShapeCase {
  AdapterKind adapter;
  uint16_t mode_ax;
  uint16_t font_ax;  // 0: none
  uint16_t requested;
  uint16_t crtc;  // 0Ah/0Bh written
};

class VideoCursorShapeTest : public ::testing::TestWithParam<CursorShapeCase> {};

// The mode and font come before the shape because the scaling depends on the cell height in force.
// The program must read back its own request, even where the CRTC holds another value.
TEST_P(VideoCursorShapeTest, KeepsTheRequestInTheBdaAndScalesTheCrtcValue) {
  const CursorShapeCase& c = GetParam();
  VideoRig rig(c.adapter);
  rig.int10(c.mode_ax);
  if (c.font_ax != 0) rig.int10(c.font_ax);
  rig.int10(0x0100, 0, c.requested);
  EXPECT_EQ(crtc_pair(rig, 0x0A), c.crtc);
  EXPECT_EQ(rig.bda16(OFF(cursor_type)), c.requested);
  EXPECT_EQ(rig.int10(0x0300).cx, c.requested);
}

// The same 0607h becomes 0D0Eh in the VGA's 16-line cell and 0B0Ch in the EGA's 14-line cell, but
// stays 0607h with an 8-line font. A full block, 0007h, stretches to 000Fh or 000Dh. The CGA and
// MDA rows expect the request unchanged, even 2000h, which hides the cursor.
INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoCursorShapeTest,
    ::testing::Values(CursorShapeCase{AdapterKind::kVga, 0x0003, 0, 0x0607, 0x0D0E},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0, 0x0007, 0x000F},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0, 0x0D0E, 0x0D0E},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0, 0x0B0C, 0x0D0E},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0, 0x2000, 0x1E00},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0, 0x0F0F, 0x0E0E},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0, 0x0010, 0x000F},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0x1112, 0x0607, 0x0607},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0x1112, 0x0007, 0x0007},
                      CursorShapeCase{AdapterKind::kVga, 0x0003, 0x1112, 0x0B0C, 0x0607},
                      CursorShapeCase{AdapterKind::kVga, 0x0007, 0, 0x0B0C, 0x0D0E},
                      CursorShapeCase{AdapterKind::kEga, 0x0003, 0, 0x0607, 0x0B0C},
                      CursorShapeCase{AdapterKind::kEga, 0x0003, 0, 0x0007, 0x000D},
                      CursorShapeCase{AdapterKind::kEga, 0x0003, 0, 0x0D0E, 0x0B0C},
                      CursorShapeCase{AdapterKind::kEga, 0x0003, 0, 0x0F0F, 0x0C0C},
                      CursorShapeCase{AdapterKind::kEga, 0x0003, 0, 0x0010, 0x000D},
                      CursorShapeCase{AdapterKind::kEga, 0x0003, 0x1112, 0x0B0C, 0x0607},
                      CursorShapeCase{AdapterKind::kCga, 0x0003, 0, 0x0B0C, 0x0B0C},
                      CursorShapeCase{AdapterKind::kCga, 0x0003, 0, 0x2000, 0x2000},
                      CursorShapeCase{AdapterKind::kMda, 0x0007, 0, 0x0607, 0x0607}),
    [](const ::testing::TestParamInfo<CursorShapeCase>& case_info) {
      const auto& p = case_info.param;
      // The font is part of the name because some cases differ in nothing else, and test names
      // must be unique.
      return adapter_case_name(p.adapter) + "_Mode" + hex_case_name(p.mode_ax) +
             (p.font_ax != 0 ? "_Font" + hex_case_name(p.font_ax, 4) : std::string()) + "_Shape" +
             hex_case_name(p.requested, 4);
    });

TEST(VideoCursor, PositionGoesToTheBdaOfItsPageAndToTheCrtcOfTheShownPage) {
  VideoRig rig(AdapterKind::kVga);
  // DX holds the row in DH and the column in DL, so 0A05h is row 10, column 5. The CRTC counts
  // cells, not bytes: 805.
  rig.int10(0x0200, 0x0000, 0, 0x0A05);
  EXPECT_EQ(rig.bda16(OFF(cursor_position)), 0x0A05);
  EXPECT_EQ(crtc_pair(rig, 0x0E), 10 * 80 + 5);
  rig.int10(0x0200, 0x0300, 0, 0x0102);  // page 3 is not shown: the CRTC keeps page 0's
  // The cursor positions are words, one per page, so page 3 lies 6 bytes in.
  EXPECT_EQ(rig.bda16(OFF(cursor_position) + 6), 0x0102);
  EXPECT_EQ(crtc_pair(rig, 0x0E), 10 * 80 + 5);
  // The position returned is that of the page in BH, while the shape is shared by the pages.
  const platform::Registers r = rig.int10(0x0300, 0x0300);
  EXPECT_EQ(r.dx, 0x0102);
  EXPECT_EQ(r.cx, 0x0607);
  const machine::CursorView view = rig.video().cursor();
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.row, 10);
  EXPECT_EQ(view.column, 5);
}

TEST(VideoPage, SelectMovesTheStartAddressAndTheScreenShowsThatPage) {
  VideoRig rig(AdapterKind::kVga);
  // Page 1 starts 1000h bytes into the text buffer. The CRTC counts two-byte cells, so the same
  // start appears there as 0800h.
  rig.memory().write(0xB8000 + 0x1000, 'P');
  // Page 1 gets its cursor while still hidden; selecting the page must then load it into the CRTC,
  // with the page start added: 0800h + 163.
  rig.int10(0x0200, 0x0100, 0, 0x0203);
  rig.int10(0x0501);
  EXPECT_EQ(rig.bda8(OFF(video_page)), 1);
  EXPECT_EQ(rig.bda16(OFF(video_page_offset)), 0x1000);
  EXPECT_EQ(crtc_pair(rig, 0x0C), 0x0800);
  EXPECT_EQ(crtc_pair(rig, 0x0E), 0x0800 + 2 * 80 + 3);
  EXPECT_EQ(rig.row_text(0)[0], 'P');
  EXPECT_EQ(rig.video().cursor().row, 2);
  rig.int10(0x0504);  // the CGA has 4 pages of 80x25, the VGA 8
  EXPECT_EQ(rig.bda8(OFF(video_page)), 4);
  VideoRig cga(AdapterKind::kCga);
  cga.int10(0x0504);
  // A page number beyond the last is ignored, and page 0 stays selected.
  EXPECT_EQ(cga.bda8(OFF(video_page)), 0);
}

// Fills page 0 directly in memory, past the BIOS, with one letter per row, 'A' to 'Y', in
// attribute 07h. Any row can then be recognised by its letter after a scroll.
void fill_rows(VideoRig& rig) {
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const uint32_t at = 0xB8000 + static_cast<uint32_t>((row * 80 + col) * 2);
      rig.memory().write(at, static_cast<uint8_t>('A' + row));
      rig.memory().write(at + 1, 0x07);
    }
  }
}

// AH selects scrolling up (06h) or down (07h), and AL gives the number of lines, where 0 blanks
// the window.
struct ScrollCase {
  uint16_t ax;
  std::string column_5;   // rows 0-7 of column 5, inside the window (rows 2-6, columns 5-10)
  std::string column_11;  // rows 0-7 of column 11, outside it
};

class VideoScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(VideoScrollTest, MovesTheWindowAndFillsWithTheAttribute) {
  const ScrollCase& c = GetParam();
  VideoRig rig(AdapterKind::kVga);
  fill_rows(rig);
  // BH=1Eh is the attribute for blanked lines; CX and DX are the corners, row 2 column 5 and row 6
  // column 10, both inclusive. Column 11 is thus the first cell outside.
  rig.int10(c.ax, 0x1E00, 0x0205, 0x060A);
  std::vector<machine::TextRow> screen = rig.video().displayed_text();
  std::string inside, outside;
  for (std::size_t row = 0; row < 8; ++row) {
    inside += static_cast<char>(screen[row][5].character);
    outside += static_cast<char>(screen[row][11].character);
    // fill_rows writes no spaces, so a space can only come from the scroll. Rows that merely moved
    // must keep 07h.
    const bool blanked = screen[row][5].character == ' ';
    EXPECT_EQ(screen[row][5].attribute, blanked ? 0x1E : 0x07) << "row " << row;
  }
  EXPECT_EQ(inside, c.column_5);
  EXPECT_EQ(outside, c.column_11);
}

// The window starts as CDEFG. Up two lines gives EFG and two blanks; down one gives a blank and
// CDEF. Nine lines exceed the window's five and blank it like 0.
INSTANTIATE_TEST_SUITE_P(Functions, VideoScrollTest,
                         ::testing::Values(ScrollCase{0x0602, "ABEFG  H", "ABCDEFGH"},
                                           ScrollCase{0x0701, "AB CDEFH", "ABCDEFGH"},
                                           ScrollCase{0x0600, "AB     H", "ABCDEFGH"},
                                           ScrollCase{0x0709, "AB     H", "ABCDEFGH"}),
                         [](const ::testing::TestParamInfo<ScrollCase>& case_info) {
                           const auto& p = case_info.param;
                           return "Function" + hex_case_name(p.ax, 4);
                         });

TEST(VideoText, WritesAtTheCursorWithoutMovingItAndReadsBack) {
  VideoRig rig(AdapterKind::kEga);
  rig.int10(0x0200, 0, 0, 0x0304);
  rig.int10(0x0941, 0x001F, 3);  // 'A' in white on blue, three times
  rig.int10(0x0A42, 0x0000, 1);  // 'B' over the first, keeping its attribute
  EXPECT_EQ(rig.row_text(3).substr(4, 4), "BAA ");
  EXPECT_EQ(rig.video().displayed_text()[3][4].attribute, 0x1F);
  EXPECT_EQ(rig.bda16(OFF(cursor_position)), 0x0304);
  // Function 08h returns the attribute in AH and the character in AL. It reads the cell at the
  // cursor, which neither write has moved, hence 'B' (42h) with the older 1Fh.
  EXPECT_EQ(rig.int10(0x0800).ax, 0x1F42);
}

TEST(VideoTeletype, HandlesControlsWrapsAndScrollsWithTheCursorAttribute) {
  VideoRig rig(AdapterKind::kVga);
  // The line feed after L24 comes on the bottom row and scrolls once: L0 is lost, L24 ends on row
  // 23, and the cursor waits at the start of an empty row 24.
  for (int i = 0; i < 25; ++i) teletype(rig, "L" + std::to_string(i) + "\r\n");
  EXPECT_EQ(rig.row_text(0).substr(0, 3), "L1 ");
  EXPECT_EQ(rig.row_text(23).substr(0, 4), "L24 ");
  EXPECT_EQ(rig.row_text(24), std::string(80, ' '));
  rig.int10(0x0920, 0x004E, 80);  // the bottom row in yellow on red: a scroll keeps it
  // The backspace only moves the cursor, so C replaces B in column 1. The 78 dots fill columns 2
  // to 79, and W lands on a fresh bottom row after one scroll.
  teletype(rig, "AB\bC" + std::string(78, '.') + "W");  // the 81st character wraps
  EXPECT_EQ(rig.row_text(22).substr(0, 4), "L24 ");
  EXPECT_EQ(rig.row_text(23).substr(0, 3), "AC.");
  EXPECT_EQ(rig.bda16(OFF(cursor_position)), 0x1801);
  EXPECT_EQ(rig.row_text(24)[0], 'W');
  // Teletype wrote only column 0 of this row, so the attribute in column 1 shows what the scroll
  // filled with.
  EXPECT_EQ(rig.video().displayed_text()[24][1].attribute, 0x4E);
  EXPECT_EQ(crtc_pair(rig, 0x0E), 24 * 80 + 1);
}

TEST(VideoTeletype, BellSoundsTheSpeakerAndWritesNothing) {
  VideoRig rig(AdapterKind::kVga);
  teletype(rig, "\a");
  const std::vector<machine::Tone> tones = rig.machine().pit().take_finished_tones();
  ASSERT_EQ(tones.size(), 1u);
  // The timer's 1193182 Hz input divided by 1331 gives a tone of about 896 Hz.
  EXPECT_EQ(tones[0].divisor, 1331u);
  EXPECT_EQ(rig.bda16(OFF(cursor_position)), 0);
  EXPECT_EQ(rig.row_text(0)[0], ' ');
}

TEST(VideoTeletype, CgaWritesWaitForRetraceAndMakeNoSnow) {
  VideoRig rig(AdapterKind::kCga);
  // Only the increase counts, so the starting value is taken after power-on.
  const uint64_t before = rig.video().snow_count();
  // Thirty lines on 25 rows make the last six line feeds scroll, which covers the BIOS's block
  // moves as well as single cells.
  for (int i = 0; i < 30; ++i) teletype(rig, "line " + std::to_string(i) + "\r\n");
  rig.int10(0x0600, 0x0700, 0, 0x184F);
  rig.int10(0x0200, 0, 0, 0);
  teletype(rig, "done");
  // The 200 cells run from cell 4 to cell 203, which is row 2, column 43, so the fill crosses two
  // row ends.
  rig.int10(0x0978, 0x0007, 200);  // cells with attributes, from row 0 column 4 on
  EXPECT_EQ(rig.row_text(0).substr(0, 5), "donex");
  EXPECT_EQ(rig.row_text(2).substr(0, 4), "xxxx");
  EXPECT_EQ(rig.video().snow_count(), before);
}

TEST(VideoTeletype, MonochromeTextGoesToB000) {
  VideoRig rig(AdapterKind::kMda);
  teletype(rig, "mono");
  EXPECT_EQ(rig.memory().peek(0xB0000), 'm');
  EXPECT_EQ(rig.row_text(0).substr(0, 4), "mono");
}

// Every printed character makes the same accesses, so it takes the same virtual time,
// whether or not the machine's next event falls due among them.
TEST_P(VideoTeletypeTimeTest, EachCharacterTakesTheSameTimeAcrossEvents) {
  VideoRig rig(GetParam());
  std::vector<uint64_t> durations;
  int events_among_them = 0;
  // The loop runs inside the native routine because accesses take virtual time there, and each
  // character is timed on its own.
  rig.run([&](platform::Cpu& cpu) {
    machine::Machine& m = rig.machine();
    cpu.cli();  // no handler's accesses among the character's
    // Characters until three timer ticks have fallen due among them.
    for (int i = 0; events_among_them < 3 && i < 1'000'000; ++i) {
      // After 80 characters the cursor is on row 1; sending it back keeps it far from the bottom.
      // This call lies outside the measured span.
      if (i % 80 == 0) {
        cpu.ax = 0x0200;  // back to the top left: no scroll
        cpu.bx = 0;
        cpu.dx = 0;
        cpu.interrupt(0x10);
      }
      cpu.ax = 0x0E41;
      cpu.bx = 0x0007;
      // A different next event after the interrupt means that one fell due during this character.
      // The loop goes on until that has happened three times, with a limit so that it ends in any
      // case.
      const uint64_t next_event = m.next_event_clock();
      const testing_support::VirtualMoment start = testing_support::now(m);
      cpu.interrupt(0x10);
      durations.push_back(testing_support::parts_since(m, start));
      if (m.next_event_clock() != next_event) ++events_among_them;
    }
  });
  ASSERT_GT(events_among_them, 0);
  // Comparing with the first duration also covers the character in column 79, which takes the
  // cursor to the next row.
  for (std::size_t i = 1; i < durations.size(); ++i) {
    ASSERT_EQ(durations[i], durations[0]) << "character " << i;
  }
  EXPECT_EQ(rig.row_text(0), std::string(80, 'A'));
}

// The CGA is not in the list: a write that waits for retrace takes a time that depends on where
// the beam is.
INSTANTIATE_TEST_SUITE_P(Adapters, VideoTeletypeTimeTest,
                         ::testing::Values(AdapterKind::kVga, AdapterKind::kEga, AdapterKind::kMda),
                         [](const auto& p) { return adapter_case_name(p.param); });

TEST(VideoWriteString, WritesCellsOrCharactersAndMovesTheCursorOnRequest) {
  VideoRig rig(AdapterKind::kVga);
  const uint8_t cells[] = {'h', 0x1F, 'i', 0x2F};
  rig.memory().load(0x90000, cells);
  platform::Registers r;
  // Bit 0 of AL asks for the cursor to move, and bit 1 says that attributes are interleaved with
  // the characters.
  r.ax = 0x1303;  // cells, move the cursor
  // CX counts characters, not bytes: 2 here for four bytes. Starting at row 5, column 1, the
  // cursor ends in column 3.
  r.cx = 2;
  r.dx = 0x0501;
  r.es = 0x9000;
  r.bp = 0;
  rig.int10(r);
  EXPECT_EQ(rig.row_text(5).substr(1, 2), "hi");
  EXPECT_EQ(rig.video().displayed_text()[5][2].attribute, 0x2F);
  EXPECT_EQ(rig.bda16(OFF(cursor_position)), 0x0503);
  const uint8_t text[] = {'o', 'k'};
  // Linear 90010h is 9000:0010, reached by changing BP alone; ES and the count of 2 carry over
  // from the first call.
  rig.memory().load(0x90010, text);
  r.ax = 0x1300;  // characters in BL's attribute, cursor stays
  r.bx = 0x0070;
  r.bp = 0x10;
  r.dx = 0x0600;
  rig.int10(r);
  EXPECT_EQ(rig.row_text(6).substr(0, 2), "ok");
  EXPECT_EQ(rig.video().displayed_text()[6][0].attribute, 0x70);
  EXPECT_EQ(rig.bda16(OFF(cursor_position)), 0x0503);
}

}  // namespace
