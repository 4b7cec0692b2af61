// Drawing the virtual screen on a host terminal.
#include <gtest/gtest.h>

#include "frontends/terminal/terminal_screen.h"

namespace {

using frontends::terminal::attribute_sgr;
using frontends::terminal::draw_frame;
using frontends::terminal::TerminalFrame;

TEST(TerminalScreen, AttributesBecomeAnsiColours) {
  EXPECT_EQ(attribute_sgr(0x07, false), "\x1b[0;37;40m");
  EXPECT_EQ(attribute_sgr(0x1F, false), "\x1b[0;97;44m");  // bright white on blue
  EXPECT_EQ(attribute_sgr(0x4E, false), "\x1b[0;93;41m");  // yellow on red
  EXPECT_EQ(attribute_sgr(0x0F, true), "\x1b[0;1m");       // mono: intensity
  EXPECT_EQ(attribute_sgr(0x70, true), "\x1b[0;7m");       // mono: reverse
  EXPECT_EQ(attribute_sgr(0x01, true), "\x1b[0;4m");       // mono: underline
}

TEST(TerminalScreen, OnlyChangedRowsAreDrawnThenTheCursor) {
  TerminalFrame first;
  first.rows = {{{'A', 0x07}, {0x80, 0x07}}, {{'B', 0x07}, {'C', 0x1F}}};
  first.cursor.visible = true;
  first.cursor.row = 1;
  first.cursor.column = 1;
  std::string all = draw_frame(first, nullptr);
  EXPECT_NE(all.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(all.find("\x1b[1;1H\x1b[0;37;40mAА"), std::string::npos) << all;
  EXPECT_NE(all.find("\x1b[2;1H\x1b[0;37;40mB\x1b[0;97;44mC"), std::string::npos) << all;
  EXPECT_TRUE(all.ends_with("\x1b[2;2H\x1b[?25h"));

  TerminalFrame second = first;
  second.rows[1][0].character = 'b';
  second.cursor.visible = false;
  std::string changed = draw_frame(second, &first);
  EXPECT_EQ(changed.find("\x1b[1;1H"), std::string::npos) << changed;
  EXPECT_NE(changed.find("\x1b[2;1H\x1b[0;37;40mb"), std::string::npos) << changed;
  EXPECT_TRUE(changed.ends_with("\x1b[?25l"));
}

}  // namespace
