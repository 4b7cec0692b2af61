// The values of script lines: hex, counts, addresses, durations, registers, escapes.
#include <gtest/gtest.h>

#include "frontends/headless/script_values.h"
#include "machine/pit.h"

namespace {

using namespace frontends::headless;

// Checks the parsers that turn the words of a script line into numbers, addresses, clock counts,
// register changes and typed text. Each result holds an optional value and converts to false when
// the text is refused; the hex and register tests also want a reason in its error. Tables pair
// good spellings with near misses, so a looser parser fails as surely as a stricter one.
TEST(ScriptValues, HexTakesPrefixOrSuffixAndRespectsItsLimit) {
  struct Case {
    const char* text;
    uint32_t max;
    bool ok;
    uint32_t value;
  };
  // The limit applies to the value read: 100 is 256 in hex, one past 0xFF. A prefix or suffix with
  // no digits is refused like empty text.
  const Case cases[] = {
      {"1A", 0xFF, true, 0x1A},       {"0x1a", 0xFF, true, 0x1A}, {"1Ah", 0xFF, true, 0x1A},
      {"ffff", 0xFFFF, true, 0xFFFF}, {"100", 0xFF, false, 0},    {"12345", 0xFFFF, false, 0},
      {"", 0xFF, false, 0},           {"0x", 0xFF, false, 0},     {"h", 0xFF, false, 0},
      {"1G", 0xFF, false, 0},         {"-1", 0xFF, false, 0},
  };
  for (const Case& c : cases) {
    auto v = parse_hex(c.text, c.max);
    // A wrong outcome ends the test here, before the value is read.
    ASSERT_EQ(v.value.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*v.value, c.value) << c.text;
    } else {
      EXPECT_FALSE(v.error.empty()) << c.text;
    }
  }
}

TEST(ScriptValues, CountsAreDecimalWithinTheirRange) {
  EXPECT_EQ(*parse_count("16", 1, 100).value, 16u);
  EXPECT_FALSE(parse_count("0", 1, 100));
  EXPECT_FALSE(parse_count("101", 1, 100));
  // Twenty nines do not fit in 64 bits, so this must be refused rather than wrap round to some
  // smaller count.
  EXPECT_FALSE(parse_count("99999999999999999999", 1, 100));
  EXPECT_FALSE(parse_count("1f", 1, 100));
  EXPECT_FALSE(parse_count("", 1, 100));
}

TEST(ScriptValues, AddressesAreHexSegmentColonOffset) {
  auto a = parse_address("B800:00A0");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.value->segment, 0xB800);
  EXPECT_EQ(a.value->offset, 0x00A0);
  EXPECT_FALSE(parse_address("B800"));
  EXPECT_FALSE(parse_address("B800:"));
  // Five digits overflow the 16-bit segment, and the next line shows that a second colon is
  // refused as well.
  EXPECT_FALSE(parse_address("10000:0"));
  EXPECT_FALSE(parse_address("40:6C:1"));
}

TEST(ScriptValues, DurationsAreTicksMillisecondsOrSeconds) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t clocks;
  };
  // A bare number counts ticks, and the result is in PIT clocks. A quarter of 1193182 is 298295.5,
  // so 250ms is expected as 298295, rounded down.
  const Case cases[] = {
      {"3", true, 3 * machine::kClocksPerTick},
      {"0", true, 0},
      {"250ms", true, machine::kPitHz / 4},
      {"2s", true, 2 * machine::kPitHz},
      {"2m", false, 0},
      {"ms", false, 0},
      {"s", false, 0},
      {"1.5s", false, 0},
      {"20000000", false, 0},  // more than the longest wait
  };
  for (const Case& c : cases) {
    auto d = parse_duration(c.text);
    ASSERT_EQ(d.value.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*d.value, c.clocks) << c.text;
    }
  }
}

TEST(ScriptValues, RegisterAssignmentsSetWordsAndHalves) {
  platform::Registers r;
  r.ax = 0x1234;
  r.bx = 0xFFFF;
  // The assignments build up on one register set, and a half leaves its other byte alone: AH=11
  // makes 1234 into 1134, then al=30 makes it 1130.
  for (const char* text : {"AH=11", "al=30", "BH=02", "ds=B800", "SI=0x10"}) {
    auto a = parse_register_assignment(text);
    ASSERT_TRUE(a) << text << ": " << a.error;
    a.value->apply(r);
  }
  EXPECT_EQ(r.ax, 0x1130);
  EXPECT_EQ(r.bx, 0x02FF);
  EXPECT_EQ(r.ds, 0xB800);
  EXPECT_EQ(r.si, 0x0010);
  // SP and CS are refused by name, as their values would fit; AH=100 and AX=10000 are each one
  // past what the register holds.
  for (const char* bad : {"AH=100", "AX=10000", "SP=0", "CS=F000", "AX", "=1", "AX=zz"}) {
    auto a = parse_register_assignment(bad);
    EXPECT_FALSE(a) << bad;
    EXPECT_FALSE(a.error.empty()) << bad;
  }
}

TEST(ScriptValues, TypedTextEscapesEnterTabAndBackslash) {
  // C++ halves the backslashes first, so the parser gets five characters here, the last two being
  // a backslash and an r, and returns four.
  EXPECT_EQ(*unescape_typed_text("dir\\r").value, "dir\r");
  EXPECT_EQ(*unescape_typed_text("a\\tb").value, "a\tb");
  EXPECT_EQ(*unescape_typed_text("c:\\\\tvk").value, "c:\\tvk");
  EXPECT_EQ(*unescape_typed_text("# not a comment").value, "# not a comment");
  EXPECT_FALSE(unescape_typed_text("\\n"));
  EXPECT_FALSE(unescape_typed_text("end\\"));
}

}  // namespace
