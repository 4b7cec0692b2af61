// INT 16h functions and the keyboard's state at power-on.
#include <gtest/gtest.h>

#include <array>
#include "keyboard_test_rig.h"

namespace {

using keyboard_testing::KeyboardRig;

// Nothing is typed, so this is the state power_on() leaves. Head equal to tail means an empty
// buffer, and the bounds 1Eh to 3Eh span 32 bytes, or 16 words.
TEST(KeyboardServiceTest, AtRestTheBiosDataAreaIsAsAPcLeavesIt) {
  KeyboardRig rig;
  struct Field {
    uint16_t offset;
    uint16_t value;
    bool word;
  };
  const auto fields = std::to_array<Field>({
      {BDA_OFFSET(keyboard_head), 0x001E, true},
      {BDA_OFFSET(keyboard_tail), 0x001E, true},
      {BDA_OFFSET(keyboard_buffer_start), 0x001E, true},
      {BDA_OFFSET(keyboard_buffer_end), 0x003E, true},
      {BDA_OFFSET(keyboard_flags), 0x00, false},
      {BDA_OFFSET(keyboard_flags2), 0x00, false},
      {BDA_OFFSET(alt_keypad), 0x00, false},
      {BDA_OFFSET(break_flag), 0x00, false},
      {BDA_OFFSET(keyboard_mode), 0x10, false},
      {BDA_OFFSET(keyboard_leds), 0x10, false},
  });
  for (const Field& f : fields) {
    EXPECT_EQ(f.word ? rig.bda16(f.offset) : rig.bda(f.offset), f.value) << std::hex << f.offset;
  }
  // AL goes in as FFh, so a zero can only come from the service writing it.
  EXPECT_EQ(rig.int16(0x02FF).al(), 0x00);
  EXPECT_EQ(rig.int16(0x1200).ax, 0x0000);
  EXPECT_TRUE(rig.int16(0x0100).zero());
  EXPECT_TRUE(rig.int16(0x1100).zero());
}

TEST(KeyboardServiceTest, CheckLeavesTheKeyAndReadRemovesIt) {
  KeyboardRig rig;
  rig.type("x y");
  // Standard and enhanced checks alternate to show that neither moves the head: X stays in front
  // each time.
  for (uint16_t check : {0x0100, 0x1100, 0x0100}) {
    platform::Registers r = rig.int16(check);
    EXPECT_FALSE(r.zero());
    EXPECT_EQ(r.ax, 0x2D78);
  }
  // The two read functions share one buffer, so the standard one takes X and the enhanced one then
  // gets Y.
  EXPECT_EQ(rig.int16(0x0000).ax, 0x2D78);
  EXPECT_EQ(rig.int16(0x1000).ax, 0x1579);
  EXPECT_TRUE(rig.int16(0x1100).zero());
}

TEST(KeyboardServiceTest, StandardCheckDropsKeysItCannotShow) {
  KeyboardRig rig;
  rig.type("f11 f12 g");
  platform::Registers r = rig.int16(0x0100);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.ax, 0x2267);
  // The enhanced read could show F11 as 8500h, so getting G proves that the standard check removed
  // the entries.
  EXPECT_EQ(rig.int16(0x1000).ax, 0x2267);  // F11 and F12 are gone
}

TEST(KeyboardServiceTest, ReadWaitsForAKeyStillOnItsWay) {
  KeyboardRig rig;
  // queue() only hands bytes to the controller and runs no time, so the buffer is still empty when
  // the read starts. The read itself must let the keyboard interrupt in.
  rig.queue("+lshift k -lshift");
  EXPECT_EQ(rig.int16(0x1000).ax, 0x254B);
  // This is the make of keypad Enter, stored as E00Dh; the standard read turns it into 1C0Dh.
  rig.queue("$E0 $1C");
  EXPECT_EQ(rig.int16(0x0000).ax, 0x1C0D);
}

TEST(KeyboardServiceTest, ShiftFlagFunctionsPackTheirBits) {
  struct Case {
    const char* script;
    uint8_t al_02h;
    uint16_t ax_12h;
  };
  // AL is the flags byte in both functions; AH of 12h combines the held keys with the right-hand
  // Ctrl and Alt. For "+rctrl +lalt +rshift" AL is 04h+08h+01h = 0Dh and AH is 04h+02h = 06h.
  // SysReq moves from bit 2 of 0040:0018 to bit 7 of AH.
  const auto cases = std::to_array<Case>({
      {"+lctrl", 0x04, 0x0104},
      {"+lalt", 0x08, 0x0208},
      {"+rctrl", 0x04, 0x0404},
      {"+ralt", 0x08, 0x0808},
      {"+rctrl +lalt +rshift", 0x0D, 0x060D},
      {"+scrolllock", 0x10, 0x1010},
      {"+numlock", 0x20, 0x2020},
      {"+capslock", 0x40, 0x4040},
      {"capslock insert", 0xC0, 0x00C0},
      {"$54", 0x00, 0x8000},
  });
  for (const Case& c : cases) {
    KeyboardRig rig;
    rig.type(c.script);
    platform::Registers r2 = rig.int16(0x02FF);
    EXPECT_EQ(r2.al(), c.al_02h) << c.script;
    EXPECT_EQ(rig.int16(0x1200).ax, c.ax_12h) << c.script;
  }
}

TEST(KeyboardServiceTest, StoreKeystrokeAppendsUntilTheBufferIsFull) {
  KeyboardRig rig;
  rig.type("a");
  EXPECT_EQ(rig.int16(0x0500, 0x3062).al(), 0);  // CH scan, CL character
  // One typed key, one stored above and these 13 make 15, the most the buffer holds, so the next
  // store returns 1.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(rig.int16(0x0500, 0x0041).al(), 0);
  EXPECT_EQ(rig.int16(0x0500, 0x0042).al(), 1);
  std::vector<uint16_t> keys = rig.read_enhanced();
  ASSERT_EQ(keys.size(), 15u);
  EXPECT_EQ(keys[0], 0x1E61);
  EXPECT_EQ(keys[1], 0x3062);
  EXPECT_EQ(keys[14], 0x0041);
}

TEST(KeyboardServiceTest, TypematicRateIsPassedToTheKeyboard) {
  KeyboardRig rig;
  // The bus keeps writes only after a first take, so this call starts the logging.
  rig.machine().io().take_log();
  platform::Registers in;
  in.ax = 0x0305;
  in.bx = 0x010C;  // 500 ms delay, rate 0Ch
  rig.machine().run_interrupt(0x16, in);
  std::vector<uint8_t> to_keyboard;
  for (const machine::PortWrite& w : rig.machine().io().take_log()) {
    if (w.port == 0x60) to_keyboard.push_back(w.value);
  }
  // The delay goes in bits 5 and 6 above the rate: 01h shifted left by 5, plus 0Ch, is 2Ch.
  EXPECT_EQ(to_keyboard, (std::vector<uint8_t>{0xF3, 0x2C}));
}

}  // namespace
