// tavrik on pseudo-terminals of the picture's own size: the 80th column shows, and a
// terminal smaller than the picture says what the picture needs.
#include <gtest/gtest.h>

#include <string>

#include "support/terminal_model.h"
#include "support/terminal_session.h"

namespace {

using testing_support::TerminalModel;
using testing_support::TerminalSession;

// The ready drive's driver shows the 26th line: the picture is 80x26.
TEST(TerminalSizeSession, AFullRowShowsAllEightyColumnsOnATerminalEightyWide) {
  TerminalSession tavrik(26, 80);
  ASSERT_TRUE(tavrik.started());
  ASSERT_TRUE(tavrik.read_until_drawn("C:\\>")) << tavrik.output();
  const std::string row(80, 'x');
  tavrik.send("echo " + row + "\r");
  TerminalModel terminal(26, 80);
  std::size_t fed = 0;
  auto shown = [&] {
    terminal.feed(std::string_view(tavrik.output()).substr(fed));
    fed = tavrik.output().size();
    for (std::size_t r = 0; r < 26; ++r) {
      if (terminal.row(r) == row) return true;
    }
    return false;
  };
  EXPECT_TRUE(tavrik.read_until(shown)) << tavrik.output();
  EXPECT_EQ(tavrik.output().find("too small"), std::string::npos);
  EXPECT_EQ(tavrik.quit(), 0);
}

TEST(TerminalSizeSession, ATerminalSmallerThanThePictureSaysWhatItNeeds) {
  TerminalSession tavrik(25, 80);
  ASSERT_TRUE(tavrik.started());
  EXPECT_TRUE(tavrik.read_until_drawn(
      "The terminal is too small: the picture needs 80x26, this one is 80x25"))
      << tavrik.output();
  EXPECT_EQ(tavrik.quit(), 0);
}

}  // namespace
