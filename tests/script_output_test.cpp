// What script commands print.
#include <gtest/gtest.h>

#include "frontends/headless/script_output.h"

namespace {

using namespace frontends::headless;

// Hands the formatting functions values built in place and compares whole lines, so a change in
// spacing, digit count or rounding fails here. No machine runs.
TEST(ScriptOutput, PeekLinesHoldSixteenBytesLedByTheirAddress) {
  std::vector<uint8_t> bytes(18);
  // Times 17 doubles the hex digit, 3 giving 33, until the cast cuts 0x110 to 10 and 0x121 to 21
  // for the second line.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 17);
  auto lines = peek_lines({0xB800, 0xFFF8}, bytes);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "B800:FFF8  00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
  EXPECT_EQ(lines[1], "B800:0008  10 21");  // the offset wraps within the segment
}

TEST(ScriptOutput, RegistersAndPortWritesInFixedFormat) {
  // Registers not set here, such as cx, are expected as 0000.
  platform::Registers r;
  r.ax = 0x1130;
  r.bx = 0x0200;
  r.es = 0xC000;
  r.bp = 0x0900;
  r.flags = 0x0246;
  EXPECT_EQ(register_line(r),
            "AX=1130 BX=0200 CX=0000 DX=0000 SI=0000 DI=0000 BP=0900 DS=0000 ES=C000 FLAGS=0246");
  EXPECT_EQ(port_write_line({0x3D4, 0x0E}), "OUT 03D4 0E");
}

TEST(ScriptOutput, TonesShowTheirTickLengthAndFrequency) {
  struct Case {
    machine::Tone tone;
    bool sounding;
    const char* line;
  };
  // The start is cut to whole ticks of 65536 clocks, so 65535 shows as 0, while the length is
  // rounded: 73800 / 65536 is 1.13 and prints 1.1. The pitch is the PIT clock over the divisor,
  // 1193182 / 768 = 1553.6.
  const Case cases[] = {
      {{1042 * 65536ull + 100, 1043 * 65536ull + 100, 768}, false, "1042 1.0 1553.6 Hz"},
      {{65535, 65535 + 73800, 1331}, false, "0 1.1 896.5 Hz"},
      {{3 * 65536ull, 3 * 65536ull + 3277, 65536}, false, "3 0.1 18.2 Hz"},
      {{20 * 65536ull, 25 * 65536ull, 1193}, true, "20 5.0 1000.2 Hz (sounding)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tone_line(c.tone, c.sounding), c.line);
}

TEST(ScriptOutput, PrintedBytesBecomeLinesThroughTheDriverCodePage) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* text;
  };
  // CR LF counts as one line end, not two, and no bytes give no line at all.
  const std::vector<Case> cases = {
      {{}, ""},
      {{'A', '\r', '\n', 'B', '\n'}, "A\nB\n"},
      {{'A', '\r', 'B'}, "A\nB\n"},               // a CR alone ends a line too
      {{'\r', '\n', '\r', '\n'}, "\n\n"},         // empty lines stay
      {{0x80, 0xA0, 0xD5, ' ', 'x'}, "Аа№ x\n"},  // the last line gets its ending
  };
  for (const Case& c : cases) EXPECT_EQ(printed_text(c.bytes), c.text);
}

}  // namespace
