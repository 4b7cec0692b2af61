// Console functions: output through INT 10h AH=0Eh, keys through INT 16h, and the line
// editor of buffered input.
#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::keys_of;

class DosConsoleTest : public DosFixture {};

TEST_F(DosConsoleTest, CharacterAndStringOutputGoThroughTheVideoBios) {
  int21(0x0200, 0, 0, 'A');
  // The A already printed counts towards the column: "AHi" ends at 3, so the tab becomes five
  // spaces.
  put_string(0, "Hi\tthere$not this");
  Registers r = int21(0x0900);
  EXPECT_EQ(r.al(), '$');
  EXPECT_EQ(screen_, "AHi     there");  // the tab reaches column 8
  screen_.clear();
  int21(0x0600, 0, 0, 'z');
  EXPECT_EQ(screen_, "z");
}

struct LineCase {
  const char* what;
  std::string keys;
  // Size byte of the buffer, which includes the CR: 3 leaves room for two characters.
  uint8_t max;
  std::string stored;  // without the CR
  std::string echo;
};

class BufferedInputTest : public DosConsoleTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(BufferedInputTest, StoresTheLineAndEchoesIt) {
  const LineCase& c = GetParam();
  keys_ = keys_of(c.keys);
  // Only the size is written; DOS fills in the count and the text behind it.
  put_bytes(0, {c.max});
  int21(0x0A00);
  // Two header bytes, the text and its CR.
  std::vector<uint8_t> got = get_bytes(0, 2 + c.stored.size() + 1);
  EXPECT_EQ(got[1], c.stored.size()) << c.what;
  EXPECT_EQ(std::string(got.begin() + 2, got.end() - 1), c.stored) << c.what;
  EXPECT_EQ(got.back(), 0x0D) << c.what;
  EXPECT_EQ(screen_, c.echo) << c.what;
  EXPECT_TRUE(keys_.empty()) << c.what;
}

// A backspace erases by printing "\b \b". A control character took two columns as ^A, so one
// backspace prints that twice. With a size of 3, c and d each ring the bell while the CR is still
// accepted. Escape prints a backslash and a new line, and drops what was typed.
INSTANTIATE_TEST_SUITE_P(
    Lines, BufferedInputTest,
    ::testing::Values(LineCase{"plain", "dir\r", 10, "dir", "dir\r"},
                      LineCase{"backspace", "dx\bir\r", 10, "dir", "dx\b \bir\r"},
                      LineCase{"full buffer rings", "abcd\r", 3, "ab", "ab\a\a\r"},
                      LineCase{"high codes are characters", "\x80\xA0\xFF\r", 10, "\x80\xA0\xFF",
                               "\x80\xA0\xFF\r"},
                      LineCase{"control characters echo as ^X", "a\x01\b\r", 10, "a",
                               "a^A\b \b\b \b\r"},
                      LineCase{"escape starts over", "no\x1Byes\r", 10, "yes", "no\\\r\nyes\r"}),
    [](const ::testing::TestParamInfo<LineCase>& case_info) {
      // Test names may hold only letters, digits and underscores, and these descriptions contain
      // spaces and a ^.
      const auto& p = case_info.param;
      return testing_support::identifier_case_name(p.what);
    });

TEST_F(DosConsoleTest, SingleKeyFunctions) {
  keys_ = keys_of("xy");
  // The scan code is in the high byte and the character, 0, in the low one. One key therefore
  // takes two reads: 00h, then 3Bh.
  keys_.push_back(0x3B00);  // F1: an extended key
  EXPECT_EQ(int21(0x0B00).al(), 0xFF);
  EXPECT_EQ(int21(0x0100).al(), 'x');  // with echo
  EXPECT_EQ(int21(0x0800).al(), 'y');  // without
  EXPECT_EQ(int21(0x0700).al(), 0x00);
  EXPECT_EQ(int21(0x0700).al(), 0x3B);  // the scan code comes next
  EXPECT_EQ(screen_, "x");
  // With DL=FFh and no key waiting, 06h returns at once with the zero flag set instead of waiting
  // as 01h, 07h and 08h do.
  Registers none = int21(0x0600, 0, 0, 0x00FF);
  EXPECT_TRUE(none.zero());
  EXPECT_EQ(none.al(), 0);
  EXPECT_EQ(int21(0x0B00).al(), 0x00);
  keys_ = keys_of("k");
  Registers key = int21(0x0600, 0, 0, 0x00FF);
  EXPECT_FALSE(key.zero());
  EXPECT_EQ(key.al(), 'k');
}

}  // namespace
