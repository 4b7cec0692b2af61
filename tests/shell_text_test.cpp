// What the shell's date, time, mem and dir show, and how date and time read answers.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/date_time_text.h"
#include "shell/listings.h"

namespace {

using shell::DosDate;
using shell::DosTime;

// Checks the shell's text in both directions: values laid out as the lines a user sees, and typed
// answers parsed into dates and times. An answer of the wrong shape must come back as an empty
// optional, while whether a well-formed date exists is left to DOS. Listing lines are compared
// whole, so every space in a column counts.
TEST(ShellDateTime, CurrentValuesAreShownAsDosShowsThem) {
  // The last number is the weekday, counted from Sunday as 0, so 2 shows as Tue.
  EXPECT_EQ(shell::current_date_text({2026, 12, 22, 2}), "Current date is Tue 12-22-2026");
  EXPECT_EQ(shell::current_date_text({1980, 1, 6, 0}), "Current date is Sun 01-06-1980");
  // The 99 hundredths are dropped, not rounded up to 09:05:08.
  EXPECT_EQ(shell::current_time_text({9, 5, 7, 99}), "Current time is 09:05:07");
}

TEST(ShellDateTime, DatesAreReadInMonthDayYearOrder) {
  struct Case {
    const char* text;
    bool ok;
    int year, month, day;
  };
  // Two-digit years pivot at 80: 80 gives 1980 but 79 gives 2079. A three-digit year is refused.
  const Case cases[] = {
      {"12-25-26", true, 2026, 12, 25}, {" 1/2/1999 ", true, 1999, 1, 2},
      {"3.4.80", true, 1980, 3, 4},     {"3-4-79", true, 2079, 3, 4},
      {"13-40-26", true, 2026, 13, 40},  // shape only: DOS refuses the date itself
      {"12-25", false, 0, 0, 0},        {"12-25-2026-1", false, 0, 0, 0},
      {"12-25-202", false, 0, 0, 0},    {"12--26", false, 0, 0, 0},
      {"dec-25-26", false, 0, 0, 0},    {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto d = shell::parse_date(c.text);
    ASSERT_EQ(d.has_value(), c.ok) << c.text;
    // A refused answer holds no value, so the field checks below must not dereference it.
    if (!c.ok) continue;
    EXPECT_EQ(d->year, c.year) << c.text;
    EXPECT_EQ(d->month, c.month) << c.text;
    EXPECT_EQ(d->day, c.day) << c.text;
  }
}

// 268 is 12 in a byte: cut, "268-1-26" would set December 1st.
TEST(ShellDateTime, AMonthOrDayBeyondAByteIsRefusedRatherThanCut) {
  // Cut to a byte, 269 would become a believable day 13.
  for (const char* text : {"268-1-26", "1-269-2026", "9999-9999-26"}) {
    EXPECT_FALSE(shell::parse_date(text).has_value()) << text;
  }
  EXPECT_TRUE(shell::parse_date("255-255-26").has_value());  // DOS's to refuse
}

TEST(ShellDateTime, TimesTakeOneToThreeFieldsAndHundredths) {
  struct Case {
    const char* text;
    bool ok;
    DosTime t;
  };
  // Hundredths need a seconds field before them, so 1:02.45 is refused; fields left out read as 0.
  const Case cases[] = {
      {"13", true, {13, 0, 0, 0}},
      {"7:30", true, {7, 30, 0, 0}},
      {"23:59:58", true, {23, 59, 58, 0}},
      {"1:02:03.45", true, {1, 2, 3, 45}},
      {"1:02.45", false, {}},
      {"1:2:3:4", false, {}},
      {"123:00", false, {}},
      {"12:", false, {}},
      {"noon", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    auto t = shell::parse_time(c.text);
    ASSERT_EQ(t.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(t->hour, c.t.hour) << c.text;
    EXPECT_EQ(t->minute, c.t.minute) << c.text;
    EXPECT_EQ(t->second, c.t.second) << c.text;
    EXPECT_EQ(t->hundredths, c.t.hundredths) << c.text;
  }
}

TEST(ShellListing, MemoryBlocksShowSegmentSizeAndOwner) {
  EXPECT_EQ(shell::memory_block_line(0x0253, 0x40, "COMMAND"), "0253  0040  COMMAND");
  EXPECT_EQ(shell::memory_block_line(0x9FFF, 0xFFFF, "free"), "9FFF  FFFF  free");
  common::MemoryControlBlock block{};
  std::memcpy(block.name, "TVK\0XXXX", 8);
  EXPECT_EQ(shell::block_name(block), "TVK");
  // Eight characters leave no room for a closing zero, so the name must end by length here.
  std::memcpy(block.name, "TVKCFG12", 8);
  EXPECT_EQ(shell::block_name(block), "TVKCFG12");
}

common::FindData entry(const char* name, uint8_t attributes, uint32_t size) {
  common::FindData e{};
  // The zeroed entry and the spared last byte keep the name terminated.
  std::strncpy(e.name, name, sizeof e.name - 1);
  e.attributes = attributes;
  e.size = size;
  // Year since 1980, month and day share one word: 46, 12 and 22 pack to 5D96h.
  e.date = static_cast<uint16_t>((2026 - 1980) << 9 | 12 << 5 | 22);
  // Seconds are stored halved, so 3 stands for 6; the listing leaves them out.
  e.time = static_cast<uint16_t>(9 << 11 | 5 << 5 | 3);
  return e;
}

TEST(ShellListing, DirectoryLinesHaveNameExtensionSizeDateAndTime) {
  EXPECT_EQ(shell::directory_entry_line(entry("README.TXT", 0x20, 1234)),
            "README   TXT       1234 12-22-26  09:05");
  EXPECT_EQ(shell::directory_entry_line(entry("TVK", 0x00, 0)),
            "TVK                   0 12-22-26  09:05");
  // Attribute 10h puts <DIR> in place of the size, and the date keeps its column.
  EXPECT_EQ(shell::directory_entry_line(entry("TOOLS", 0x10, 0)),
            "TOOLS        <DIR>      12-22-26  09:05");
  EXPECT_EQ(shell::directory_summary_line(2, 149), "        2 file(s)          149 bytes");
}

}  // namespace
