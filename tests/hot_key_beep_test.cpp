// The click of CYRILLIC SWITCH on the speaker's timeline: requested by the tap, turned
// on by the next timer tick and off by the tick after, so it sounds for one tick, high
// into Cyrillic and low back to Latin. Holds and Ctrl with a key make no click.
#include <gtest/gtest.h>

#include <vector>

#include "support/keyboard_driver_rig.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;

constexpr uint64_t kTick = machine::kClocksPerTick;
// The tick's handlers and the keyboard's bytes take some clocks of their own.
constexpr uint64_t kSlack = 4000;

struct Click {
  uint64_t after_clock;
  std::vector<machine::Tone> tones;
};

Click tap_and_listen(KeyboardDriverRig& rig, const char* keys) {
  rig.machine().pit().take_finished_tones();
  rig.type(keys);
  const uint64_t tapped = rig.machine().clock();
  rig.wait_ticks(4);
  return {tapped, rig.machine().pit().take_finished_tones()};
}

void expect_one_tick_tone(const Click& c, uint32_t divisor) {
  ASSERT_EQ(c.tones.size(), 1u);
  const machine::Tone& t = c.tones[0];
  EXPECT_EQ(t.divisor, divisor);
  EXPECT_GT(t.start_clock, c.after_clock);
  EXPECT_LE(t.start_clock, c.after_clock + kTick + kSlack);
  EXPECT_GE(t.end_clock - t.start_clock, kTick - kSlack);
  EXPECT_LE(t.end_clock - t.start_clock, kTick + kSlack);
}

TEST(HotKeyBeep, ATapClicksForOneTickHighThenLow) {
  KeyboardDriverRig rig;
  const Click on = tap_and_listen(rig, "lctrl");
  expect_one_tick_tone(on, 0x0300);
  const Click off = tap_and_listen(rig, "lctrl");
  expect_one_tick_tone(off, 0x0400);
  EXPECT_FALSE(rig.machine().pit().speaker_on());
  EXPECT_EQ(rig.block().get(common::field::beep_count), 0);
}

TEST(HotKeyBeep, NoClickWithoutATap) {
  KeyboardDriverRig rig;
  rig.machine().pit().take_finished_tones();
  rig.type("+lctrl");
  rig.wait_ticks(8);
  rig.type("-lctrl +lctrl c -lctrl +lctrl +lalt -lalt -lctrl");
  rig.wait_ticks(4);
  EXPECT_TRUE(rig.machine().pit().take_finished_tones().empty());
  EXPECT_FALSE(rig.machine().pit().sounding_tone().has_value());
  EXPECT_FALSE(rig.cyrillic_on());
}

// A second tap while the first click sounds starts the pattern again; at its end the
// speaker gets back the state from before the first click.
TEST(HotKeyBeep, AClickOverAClickEndsWithTheFirstSpeakerState) {
  KeyboardDriverRig rig;
  rig.machine().pit().take_finished_tones();
  rig.type("lctrl");
  rig.run_until([&] { return rig.machine().pit().sounding_tone().has_value(); });
  ASSERT_TRUE(rig.machine().pit().sounding_tone().has_value());
  rig.type("lctrl");
  rig.wait_ticks(4);
  std::vector<machine::Tone> tones = rig.machine().pit().take_finished_tones();
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones.front().divisor, 0x0300u);
  EXPECT_EQ(tones.back().divisor, 0x0400u);
  EXPECT_FALSE(rig.machine().pit().speaker_on());
}

}  // namespace
