// INT 10h function 10h: palette registers, overscan, blink/intensity and the VGA DAC.
#include <gtest/gtest.h>

#include "video_test_rig.h"

namespace {

using machine::AdapterKind;
using video_testing::VideoRig;

// Drives INT 10h function 10h and checks the result in the attribute controller, the DAC and
// emulated memory. Values are written by one subfunction and then read back through another or
// from the hardware model. Block transfers go through a buffer at segment 9000h, and reads use a
// different offset from writes so old input cannot pass as output.
TEST(VideoPalette, SetsRegistersAndOverscanAndReadsThemBackOnVga) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x1000, 0x3F01);
  // The overscan colour travels in BH, so 1500h puts 15h into attribute register 11h.
  rig.int10(0x1001, 0x1500);
  EXPECT_EQ(rig.ega().attribute_register(0x01), 0x3F);
  EXPECT_EQ(rig.ega().attribute_register(0x11), 0x15);
  EXPECT_TRUE(rig.video().video_enabled());  // the palette source is back on
  EXPECT_EQ(rig.int10(0x1007, 0x0001).bh(), 0x3F);
  EXPECT_EQ(rig.int10(0x1008).bh(), 0x15);

  // Sixteen palette values and the overscan as the 17th byte. 2Ah differs from the 15h set above,
  // so the block load must replace it.
  const uint8_t all[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x2A};
  rig.memory().load(0x90000, all);
  platform::Registers in;
  in.ax = 0x1002;
  in.es = 0x9000;
  in.dx = 0;
  rig.int10(in);
  EXPECT_EQ(rig.ega().attribute_register(0x06), 0x06);
  EXPECT_EQ(rig.ega().attribute_register(0x11), 0x2A);
  in.ax = 0x1009;
  in.dx = 0x20;
  rig.int10(in);
  EXPECT_EQ(rig.memory().peek(0x90020 + 6), 0x06);
  EXPECT_EQ(rig.memory().peek(0x90020 + 16), 0x2A);
}

TEST(VideoPalette, BlinkToggleSwitchesModeControlBitThree) {
  for (AdapterKind kind : {AdapterKind::kVga, AdapterKind::kEga}) {
    VideoRig rig(kind);
    const uint8_t blinking = rig.ega().attribute_register(0x10);
    ASSERT_NE(blinking & 0x08, 0);
    rig.int10(0x1003, 0x0000);
    // Bit 3 alone may change, and bit 5 of the BDA mode control byte has to follow it.
    EXPECT_EQ(rig.ega().attribute_register(0x10), blinking & ~0x08);
    EXPECT_EQ(rig.bda8(BDA_OFFSET(crt_mode_control)) & 0x20, 0);
    rig.int10(0x1003, 0x0001);
    EXPECT_EQ(rig.ega().attribute_register(0x10), blinking);
    EXPECT_NE(rig.bda8(BDA_OFFSET(crt_mode_control)) & 0x20, 0);
  }
}

TEST(VideoPalette, DacEntriesAndBlocksRoundTrip) {
  VideoRig rig(AdapterKind::kVga);
  // Red is in DH, green in CH and blue in CL: 33h, 11h, 22h.
  rig.int10(0x1010, 0x0040, 0x1122, 0x3300);
  const platform::Registers one = rig.int10(0x1015, 0x0040);
  EXPECT_EQ(one.dh(), 0x33);
  EXPECT_EQ(one.ch(), 0x11);
  EXPECT_EQ(one.cl(), 0x22);
  const uint8_t block[6] = {1, 2, 3, 4, 5, 6};
  rig.memory().load(0x90000, block);
  platform::Registers in;
  in.ax = 0x1012;
  in.bx = 0x0080;
  in.cx = 2;
  in.es = 0x9000;
  in.dx = 0;
  rig.int10(in);
  // Two entries from 80h, three bytes each, so the sixth byte is the blue of 81h.
  EXPECT_EQ(rig.ega().dac().entry(0x81).blue, 6);
  in.ax = 0x1017;
  in.dx = 0x10;
  rig.int10(in);
  EXPECT_EQ(rig.memory().peek(0x90010 + 4), 5);
}

TEST(VideoPalette, ModeSetLoadsTheEgaColoursIntoTheDac) {
  VideoRig rig(AdapterKind::kVga);
  const machine::Dac& dac = rig.ega().dac();
  // Entry 14h is 010100 in rgbRGB order: full-weight red gives 2Ah, half-weight green 15h.
  EXPECT_EQ(dac.entry(0x14).red, 0x2A);  // brown: red, half green
  EXPECT_EQ(dac.entry(0x14).green, 0x15);
  EXPECT_EQ(dac.entry(0x14).blue, 0x00);
  EXPECT_EQ(dac.entry(0x3F).green, 0x3F);
}

TEST(VideoPalette, AdaptersWithoutEgaIgnoreIt) {
  VideoRig rig(AdapterKind::kCga);
  const platform::Registers r = rig.int10(0x1007, 0x0001);
  EXPECT_EQ(r.bx, 0x0001);
  // Drops the port accesses logged so far, so the next log covers just the call under test.
  rig.machine().io().take_log();
  rig.int10(0x1000, 0x3F01);
  EXPECT_TRUE(rig.machine().io().take_log().empty());
}

}  // namespace
