// Drawing the virtual screen on a host terminal.
#include <gtest/gtest.h>

#include "frontends/terminal/terminal_screen.h"

namespace {

using frontends::terminal::attribute_sgr;
using frontends::terminal::draw_frame;
using frontends::terminal::TerminalFrame;

TEST(TerminalScreen, AttributesBecomeAnsiColours) {
  // The low four bits are the foreground and the next three the background. PC colours have blue
  // in bit 0 and red in bit 2, ANSI the reverse: 4Eh is background 4, red, so 41, and foreground
  // Eh, bright red plus green, so 93.
  EXPECT_EQ(attribute_sgr(0x07, false), "\x1b[0;37;40m");
  EXPECT_EQ(attribute_sgr(0x1F, false), "\x1b[0;97;44m");  // bright white on blue
  EXPECT_EQ(attribute_sgr(0x4E, false), "\x1b[0;93;41m");  // yellow on red
  EXPECT_EQ(attribute_sgr(0x0F, true), "\x1b[0;1m");       // mono: intensity
  EXPECT_EQ(attribute_sgr(0x70, true), "\x1b[0;7m");       // mono: reverse
  EXPECT_EQ(attribute_sgr(0x01, true), "\x1b[0;4m");       // mono: underline
}

TEST(TerminalScreen, OnlyChangedRowsAreDrawnThenTheCursor) {
  TerminalFrame first;
  // The second row changes attribute between its cells, so it needs a second colour sequence; the
  // first row needs just one.
  first.rows = {{{U'A', 0x07}, {U'А', 0x07}}, {{U'B', 0x07}, {U'C', 0x1F}}};
  first.cursor.visible = true;
  first.cursor.row = 1;
  first.cursor.column = 1;
  // With no previous frame the screen is cleared and every row drawn.
  std::string all = draw_frame(first, nullptr);
  EXPECT_NE(all.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(all.find("\x1b[1;1H\x1b[0;37;40mAА"), std::string::npos) << all;
  EXPECT_NE(all.find("\x1b[2;1H\x1b[0;37;40mB\x1b[0;97;44mC"), std::string::npos) << all;
  // Drawing moves the host's cursor, so its final place comes last. Frame positions count from 0
  // and the terminal's from 1, so row 1, column 1 becomes 2;2.
  EXPECT_TRUE(all.ends_with("\x1b[2;2H\x1b[?25h"));

  TerminalFrame second = first;
  second.rows[1][0].character = U'b';
  second.cursor.visible = false;
  // One changed cell redraws its row from the first column; row 0 is equal in both frames and is
  // not addressed at all.
  std::string changed = draw_frame(second, &first);
  EXPECT_EQ(changed.find("\x1b[1;1H"), std::string::npos) << changed;
  EXPECT_NE(changed.find("\x1b[2;1H\x1b[0;37;40mb"), std::string::npos) << changed;
  EXPECT_TRUE(changed.ends_with("\x1b[?25l"));
}

TEST(TerminalScreen, TheHintGoesOnItsRowAndLeavesItAsItWas) {
  TerminalFrame plain;
  plain.rows = {{{U'A', 0x07}}, {{U'B', 0x07}}};
  struct Case {
    const char* name;
    std::size_t hint_row;
    const char* drawn;    // with the hint, after the plain frame
    const char* removed;  // back to the plain frame
  };
  // Below the picture, removing the hint just erases its row. Over a picture row the row's own
  // cells must be drawn again, and the rest of the line erased, or the hint's tail would stay.
  const std::vector<Case> cases = {
      {"below the screen", 3, "\x1b[4;1H\x1b[0;7mCtrl+]\x1b[0m\x1b[K", "\x1b[4;1H\x1b[0m\x1b[K"},
      {"over a screen row", 1, "\x1b[2;1H\x1b[0;7mCtrl+]\x1b[0m\x1b[K",
       "\x1b[2;1H\x1b[0;37;40mB\x1b[0m\x1b[K"},
  };
  for (const Case& c : cases) {
    TerminalFrame hinted = plain;
    hinted.hint = "Ctrl+]: cut to the width";
    hinted.hint_row = c.hint_row;
    // Six columns leave exactly "Ctrl+]" of the longer text.
    hinted.hint_columns = 6;
    EXPECT_EQ(draw_frame(hinted, &plain), std::string(c.drawn) + "\x1b[?25l") << c.name;
    EXPECT_EQ(draw_frame(plain, &hinted), std::string(c.removed) + "\x1b[?25l") << c.name;
    // An unchanged hint is not drawn again; just the cursor state is sent.
    EXPECT_EQ(draw_frame(hinted, &hinted), "\x1b[?25l") << c.name;
  }
}

TEST(TerminalScreen, TheHintIsCutToTheWidthByCharactersNeverInsideOne) {
  struct Case {
    const char* hint;
    std::size_t columns;
    const char* shown;
  };
  // The cut counts columns, not bytes. In the first case 15 bytes would end halfway through Ж,
  // while 15 columns include it and lose the closing quote. Two emoji need 4 columns, so 3 hold
  // one. The combining accent takes no column and stays with its e.
  for (const Case& c : {Case{"no key types 'Ж'", 15, "no key types 'Ж"}, Case{"Жжж", 2, "Жж"},
                        Case{"\U0001F600\U0001F600", 3, "\U0001F600"},  // two columns each
                        Case{"e\u0301x", 1, "e\u0301"}}) {
    TerminalFrame plain;
    plain.rows = {{{U'A', 0x07}}};
    TerminalFrame hinted = plain;
    hinted.hint = c.hint;
    hinted.hint_row = 1;
    hinted.hint_columns = c.columns;
    EXPECT_EQ(draw_frame(hinted, &plain),
              std::string("\x1b[2;1H\x1b[0;7m") + c.shown + "\x1b[0m\x1b[K\x1b[?25l")
        << c.hint;
  }
}

struct VisibleRowsCase {
  const char* name;
  std::size_t picture_rows, terminal_rows;
  int cursor_row;
  std::vector<std::size_t> first_and_last;  // the first shown rows, then the last ones
  std::size_t count;
  bool too_small;
};

class TerminalVisibleRows : public ::testing::TestWithParam<VisibleRowsCase> {};

TEST_P(TerminalVisibleRows, ShowTheRowsAroundTheCursorAndKeepTheStatusRow) {
  const VisibleRowsCase& c = GetParam();
  const frontends::terminal::VisibleRows v =
      frontends::terminal::visible_rows(c.picture_rows, c.terminal_rows, c.cursor_row);
  EXPECT_EQ(v.too_small, c.too_small);
  // A wrong count stops the test here, before front() and back() could be called on an empty list.
  ASSERT_EQ(v.rows.size(), c.count);
  ASSERT_EQ(c.first_and_last.size(), 2u);
  EXPECT_EQ(v.rows.front(), c.first_and_last[0]);
  EXPECT_EQ(v.rows.back(), c.first_and_last[1]);
  // Never two picture rows on one terminal row, never one twice.
  EXPECT_LE(v.rows.size() + (v.too_small ? 1 : 0), c.terminal_rows);
  // Strictly rising numbers rule out repeats and wrong order but allow the gap before the status
  // row.
  for (std::size_t i = 1; i < v.rows.size(); ++i) EXPECT_LT(v.rows[i - 1], v.rows[i]);
}

// When the picture is too tall, one terminal row is set aside, so 25 rows show 24. With the cursor
// on row 24 these are rows 2 to 24 and the status row 25. With 51 rows on 30, rows 11 to 38
// surround cursor row 25 and row 50 follows. The 25-row picture has no status row to keep, so rows
// 8 to 16 are shown without a gap.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TerminalVisibleRows,
    ::testing::Values(
        VisibleRowsCase{"PictureFits", 26, 30, 3, {0, 25}, 26, false},
        VisibleRowsCase{"ExactFit", 25, 25, 24, {0, 24}, 25, false},
        // 80x25 with the 26th line: 23 rows around the prompt at the top, the status row.
        VisibleRowsCase{"Line26OnA25RowTerminalCursorAtTop", 26, 25, 2, {0, 25}, 24, true},
        VisibleRowsCase{"Line26OnA25RowTerminalCursorAtBottom", 26, 25, 24, {2, 25}, 24, true},
        VisibleRowsCase{"FiftyOneRowsOnThirtyCursorInTheMiddle", 51, 30, 25, {11, 50}, 29, true},
        VisibleRowsCase{"TwentyFiveRowsOnTen", 25, 10, 12, {8, 16}, 9, true}),
    [](const ::testing::TestParamInfo<VisibleRowsCase>& c) { return std::string(c.param.name); });
}  // namespace
