// The five hot-key handlers with the delivered keys: CLOCK (Ctrl+Alt), CYRILLIC SWITCH
// (Ctrl), FONT SWITCH (both Shifts), Transl. Table toggle (Ctrl + right Shift) and
// Printer disable (Ctrl+Alt + right Shift), each through the keyboard as a user
// presses it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "support/keyboard_driver_rig.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;
using keyboard_driver_testing::ScreenCell;
namespace f = common::field;

constexpr const char* kClockTap = "+lctrl +lalt -lalt -lctrl";
constexpr const char* kFontTap = "+lshift +rshift -rshift -lshift";
constexpr const char* kPrinterTap = "+lctrl +lalt rshift -lalt -lctrl";

uint8_t mode_flags(KeyboardDriverRig& rig) {
  return rig.block().get(f::mode_flags);
}

TEST(HotKeyCyrillicSwitch, RequestsTheHighThenTheLowBeep) {
  KeyboardDriverRig rig;
  rig.freeze_ticks(true);  // the timer would play the request at once
  rig.machine().pit().port_out(0x61, 0x0C);
  rig.type("lctrl");
  EXPECT_TRUE(rig.cyrillic_on());
  EXPECT_EQ(rig.block().get(f::beep_divisor), 0x0300);
  EXPECT_EQ(rig.block().get(f::beep_count), 0x40);
  EXPECT_EQ(rig.block().get(f::speaker_saved) & 0x0F, 0x0C);

  // A second request over a running one keeps the speaker state from before the first.
  rig.machine().pit().port_out(0x61, 0x03);
  rig.type("lctrl");
  EXPECT_FALSE(rig.cyrillic_on());
  EXPECT_EQ(rig.active_table(), common::kLayoutTable3);
  EXPECT_EQ(rig.block().get(f::beep_divisor), 0x0400);
  EXPECT_EQ(rig.block().get(f::beep_count), 0x40);
  EXPECT_EQ(rig.block().get(f::speaker_saved) & 0x0F, 0x0C);
}

TEST(HotKeyCyrillicSwitch, AHoldOrAnotherEventRequestsNothing) {
  KeyboardDriverRig rig;
  rig.play("@0010 +lctrl @0020 -lctrl");
  EXPECT_FALSE(rig.cyrillic_on());
  EXPECT_EQ(rig.block().get(f::beep_count), 0);
  EXPECT_EQ(rig.block().get(f::beep_divisor), 0);
}

// Without EGA the choice goes to port 3DDh: 00h for the alternate font, 03h for the
// normal one.
TEST(HotKeyFontSwitch, TogglesTheAlternateFontOnCga) {
  KeyboardDriverRig rig(machine::AdapterKind::kCga);
  rig.type(kFontTap);
  EXPECT_TRUE(mode_flags(rig) & common::kAlternateFont);
  EXPECT_EQ(rig.machine().video().font_select_latch(), 0x00);
  rig.type(kFontTap);
  EXPECT_FALSE(mode_flags(rig) & common::kAlternateFont);
  EXPECT_EQ(rig.machine().video().font_select_latch(), 0x03);
  // One Shift alone, or both held long, switch nothing.
  rig.type("lshift rshift");
  rig.play("@0100 +lshift +rshift @0110 -rshift -lshift");
  EXPECT_FALSE(mode_flags(rig) & common::kAlternateFont);
}

std::vector<uint8_t> font16() {
  std::ifstream in(std::string(TAVRIK_SOURCE_DIR) + "/data/FONTS.16", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// On VGA the configured file holds the ROM 16-line font as the normal and its loaded
// 16-line font as the alternate one; the switch copies it into the character generator.
TEST(HotKeyFontSwitch, LoadsTheAlternateSoftFontOnVga) {
  KeyboardDriverRig rig;
  const std::vector<uint8_t> loaded = font16();
  ASSERT_EQ(loaded.size(), 4096u);
  constexpr uint8_t kCapitalA = 0x80;
  const machine::Glyph normal = rig.machine().video().glyph(kCapitalA, 0x07);
  rig.type(kFontTap);
  const machine::Glyph alternate = rig.machine().video().glyph(kCapitalA, 0x07);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(alternate.rows[y] >> (alternate.width - 8), loaded[kCapitalA * 16 + y]) << y;
  }
  EXPECT_NE(alternate.rows, normal.rows);
  rig.type(kFontTap);
  EXPECT_EQ(rig.machine().video().glyph(kCapitalA, 0x07).rows, normal.rows);
}

// In 26th-line mode (the configured file) a tap of Ctrl+Alt hides the line that
// start-up showed, and the next tap shows it again.
TEST(HotKeyClock, TapsHideAndShowTheStatusLine) {
  KeyboardDriverRig rig;
  constexpr uint8_t kShownAndWanted = common::kStatusOnScreen | common::kLine26Wanted;
  ASSERT_EQ(mode_flags(rig) & kShownAndWanted, kShownAndWanted);
  rig.type(kClockTap);
  EXPECT_EQ(mode_flags(rig) & kShownAndWanted, 0);
  rig.type(kClockTap);
  EXPECT_EQ(mode_flags(rig) & kShownAndWanted, kShownAndWanted);
  // A press alone or a hold does nothing there.
  rig.play("+lctrl +lalt @0100 -lalt -lctrl @0200 +lctrl +lalt @0210 -lalt -lctrl");
  EXPECT_EQ(mode_flags(rig) & kShownAndWanted, kShownAndWanted);
}

// In window mode (the clean file) the window is up from the press to the release,
// however long the keys are held.
TEST(HotKeyClock, HoldsTheStatusWindowInWindowMode) {
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kClean);
  ASSERT_FALSE(mode_flags(rig) & common::kStatusOnScreen);
  rig.play("@0100 +lctrl +lalt");
  EXPECT_TRUE(mode_flags(rig) & common::kStatusOnScreen);
  rig.play("@0180 -lalt");
  EXPECT_FALSE(mode_flags(rig) & common::kStatusOnScreen);
  rig.type("-lctrl +lalt +lctrl");
  EXPECT_TRUE(mode_flags(rig) & common::kStatusOnScreen);
  rig.type("-lctrl -lalt");
  EXPECT_FALSE(mode_flags(rig) & common::kStatusOnScreen);
}

// With display page 1 shown there is no window.
TEST(HotKeyClock, OpensNoWindowOverAnotherPage) {
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kClean);
  platform::Registers page;
  page.ax = 0x0501;
  rig.machine().run_interrupt(0x10, page);
  rig.type("+lctrl +lalt");
  EXPECT_FALSE(mode_flags(rig) & common::kStatusOnScreen);
  rig.type("-lalt -lctrl");
}

// Ctrl+Alt brings the window up; the printer key inside it leaves it up after Ctrl and
// Alt go, since their releases make no event; the next Ctrl+Alt takes it down.
TEST(HotKeyClock, ThePrinterKeyInsideTheWindowLeavesItUp) {
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kClean);
  rig.type(kPrinterTap);
  EXPECT_TRUE(mode_flags(rig) & common::kPrinterCutOff);
  EXPECT_TRUE(mode_flags(rig) & common::kStatusOnScreen);
  rig.type(kClockTap);
  EXPECT_FALSE(mode_flags(rig) & common::kStatusOnScreen);
  EXPECT_TRUE(mode_flags(rig) & common::kPrinterCutOff);
}

// The printer key toggles the cut-off and redraws the indicator, status cell 45.
TEST(HotKeyPrinter, TogglesTheCutOffAndItsIndicator) {
  KeyboardDriverRig rig;
  const uint8_t print_off = rig.block().get(f::status_colour(1));
  const uint8_t space = rig.block().get(f::status_colour(5));
  rig.type(kPrinterTap);
  EXPECT_TRUE(mode_flags(rig) & common::kPrinterCutOff);
  EXPECT_EQ(rig.status_cell(45), (ScreenCell{0xD0, print_off}));
  rig.type(kPrinterTap);
  EXPECT_FALSE(mode_flags(rig) & common::kPrinterCutOff);
  EXPECT_EQ(rig.status_cell(45).character, ' ');
  EXPECT_EQ(rig.status_cell(45).attribute, static_cast<uint8_t>((space & 0xF0) | (space >> 4)));
}

}  // namespace
