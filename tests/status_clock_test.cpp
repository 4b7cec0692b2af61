// The timer tick: when the time is redrawn, the date's step at the midnight reset, the
// click's speaker steps, and a tick that arrives while the time is being drawn.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/data_block_fields.h"
#include "driver/status/status_tables.h"
#include "support/status_rig.h"

namespace {

namespace f = common::field;
using driver::Cell;
using machine::AdapterKind;
using testing_support::StatusRig;

constexpr uint8_t kTimerMask = 0x01;

class StatusClockTest : public ::testing::Test {
 protected:
  StatusClockTest() : rig_(AdapterKind::kVga) {
    rig_.show_line();
    rig_.let_ticks_pass(1);  // the next tick of the timer itself is a whole tick away
  }

  // One tick through the INT 08h chain, the timer's own interrupts held back.
  void tick() {
    machine::Pic& pic = rig_.machine().pic();
    const uint8_t mask = pic.mask();
    pic.port_out(0x21, mask | kTimerMask);
    rig_.machine().run_interrupt(0x08, {});
    pic.port_out(0x21, mask);
  }
  uint16_t refresh_tick() { return rig_.block().get(driver::clock_refresh_tick); }
  void set_refresh_tick(uint16_t t) { rig_.block().set(driver::clock_refresh_tick, t); }
  // Marks the time's digits so that a redraw shows.
  void mark_time() {
    const uint16_t base = rig_.block().get(f::status_base);
    for (uint8_t n : {66, 67, 69, 70, 72, 73}) rig_.poke_cell(base + 2 * n, Cell{'#', 0x07});
  }
  bool time_redrawn() { return rig_.status_cell(73).character != '#'; }

  StatusRig rig_;
};

TEST_F(StatusClockTest, RefreshesEighteenTicksAfterTheLastOne) {
  rig_.set_ticks(0x0B0000 + 99);
  set_refresh_tick(0);
  tick();  // count 100
  ASSERT_EQ(refresh_tick(), 100);
  for (int i = 101; i <= 117; ++i) {
    mark_time();
    tick();
    EXPECT_FALSE(time_redrawn()) << i;
    EXPECT_EQ(refresh_tick(), 100) << i;
  }
  tick();  // count 118
  EXPECT_TRUE(time_redrawn());
  EXPECT_EQ(refresh_tick(), 118);
}

struct WrapCase {
  const char* name;
  uint32_t count_before;  // the BIOS adds one
  uint16_t refresh;
  uint8_t midnight_flag;
  bool advances;
};

TEST_F(StatusClockTest, AWrapRedrawsAtOnceAndOnlyTheMidnightResetStepsTheDate) {
  const WrapCase cases[] = {
      {"TimeSetBackwards", 0x010004, 0xFFF0, 0, false},
      {"IntoHourOne", 0x00FFFF, 0xFFF0, 1, false},   // flag set, but the high word is 1
      {"MidnightReset", 0x1800AF, 0x00A2, 0, true},  // the BIOS sets the flag
  };
  for (const WrapCase& c : cases) {
    auto b = rig_.block();
    b.set(f::clock_day, 31);
    b.set(f::clock_month, 12);
    b.set(f::clock_year, 1991);
    b.set(f::clock_weekday, 2);
    rig_.machine().memory().ram(0x470) = c.midnight_flag;
    rig_.set_ticks(c.count_before);
    set_refresh_tick(c.refresh);
    mark_time();
    tick();
    EXPECT_TRUE(time_redrawn()) << c.name;
    EXPECT_EQ(refresh_tick(), static_cast<uint16_t>(rig_.ticks())) << c.name;
    EXPECT_EQ(b.get(f::clock_day), c.advances ? 1 : 31) << c.name;
    EXPECT_EQ(b.get(f::clock_year), c.advances ? 1992 : 1991) << c.name;
    // The next tick finds no wrap: the date moves once.
    tick();
    EXPECT_EQ(b.get(f::clock_day), c.advances ? 1 : 31) << c.name;
  }
  EXPECT_EQ(rig_.status_text(48, 16), "Wed   1 Jan 1992");
  EXPECT_NE(rig_.machine().memory().peek(0x470), 0) << "the midnight flag is left for DOS";
}

struct BeepCase {
  const char* name;
  uint8_t pattern;
  // Per tick: "on" (43h B6h, 42h low, 42h high, 61h with both gates set), "off" (61h
  // with both gates clear), "saved" (61h := speaker_saved) or "" (no speaker write).
  std::vector<std::string> steps;
};

TEST_F(StatusClockTest, BeepStepPlaysThePatternOneBitATick) {
  const BeepCase cases[] = {
      {"Click", 0x40, {"on", "saved", ""}},
      {"Idle", 0x00, {"", ""}},
      {"ToneHeld", 0x60, {"on", "", "saved", ""}},
      {"Gap", 0xA0, {"off", "on", "saved"}},
      {"GapsInside", 0x50, {"on", "off", "on", "saved"}},
  };
  constexpr uint8_t kSaved = 0x0C;  // both gates clear, and bits no tick sets itself
  for (const BeepCase& c : cases) {
    auto b = rig_.block();
    b.set(f::beep_divisor, 0x0300);
    b.set(f::speaker_saved, kSaved);
    b.set(f::beep_count, c.pattern);
    for (std::size_t t = 0; t < c.steps.size(); ++t) {
      rig_.machine().io().take_log();
      tick();
      std::vector<std::pair<uint16_t, uint8_t>> speaker;
      for (auto w : testing_support::writes_of(rig_.machine().io().take_log())) {
        if (w.first == 0x42 || w.first == 0x43 || w.first == 0x61) speaker.push_back(w);
      }
      const std::string at = std::string(c.name) + " tick " + std::to_string(t);
      const std::string& step = c.steps[t];
      if (step == "on") {
        ASSERT_EQ(speaker.size(), 4u) << at;
        EXPECT_EQ(speaker[0], (std::pair<uint16_t, uint8_t>{0x43, 0xB6})) << at;
        EXPECT_EQ(speaker[1], (std::pair<uint16_t, uint8_t>{0x42, 0x00})) << at;
        EXPECT_EQ(speaker[2], (std::pair<uint16_t, uint8_t>{0x42, 0x03})) << at;
        EXPECT_EQ(speaker[3].first, 0x61) << at;
        EXPECT_EQ(speaker[3].second & 0x03, 0x03) << at;
        EXPECT_TRUE(rig_.machine().pit().speaker_on()) << at;
      } else if (step == "off") {
        ASSERT_EQ(speaker.size(), 1u) << at;
        EXPECT_EQ(speaker[0].first, 0x61) << at;
        EXPECT_EQ(speaker[0].second & 0x03, 0x00) << at;
      } else if (step == "saved") {
        EXPECT_EQ(speaker, (std::vector<std::pair<uint16_t, uint8_t>>{{0x61, kSaved}})) << at;
      } else {
        EXPECT_TRUE(speaker.empty()) << at;
      }
    }
    EXPECT_EQ(b.get(f::beep_count), 0) << c.name;
    EXPECT_FALSE(rig_.machine().pit().speaker_on()) << c.name;
  }
}

// A second click requested while one sounds keeps the first speaker_saved, restarts the
// pattern and plays its own divisor.
TEST_F(StatusClockTest, AClickOverAClickPutsBackTheFirstSavedSpeaker) {
  auto b = rig_.block();
  constexpr uint8_t kFirstSaved = 0x0C;
  b.set(f::beep_divisor, 0x0300);
  b.set(f::speaker_saved, kFirstSaved);
  b.set(f::beep_count, 0x40);
  tick();                          // tone on at 0300h
  b.set(f::beep_divisor, 0x0400);  // the tone start: beep_count is not 0, nothing saved
  b.set(f::beep_count, 0x40);
  tick();
  EXPECT_EQ(rig_.machine().pit().channel2_divisor(), 0x0400u);
  EXPECT_TRUE(rig_.machine().pit().speaker_on());
  rig_.machine().io().take_log();
  tick();
  EXPECT_FALSE(rig_.machine().pit().speaker_on());
  std::vector<uint8_t> to_61;
  for (auto w : testing_support::writes_of(rig_.machine().io().take_log())) {
    if (w.first == 0x61) to_61.push_back(w.second);
  }
  EXPECT_EQ(to_61, std::vector<uint8_t>{kFirstSaved});
  std::vector<uint32_t> divisors;
  for (const machine::Tone& t : rig_.machine().pit().take_finished_tones()) {
    divisors.push_back(t.divisor);
  }
  EXPECT_EQ(divisors, (std::vector<uint32_t>{0x0300, 0x0400}));
}

// The outer tick draws hour 0, 59:59; the inner one wraps the count into hour 1. It
// finds busy bit 04h held, draws nothing, but moves clock_refresh_tick and plays its
// beep step.
TEST_F(StatusClockTest, ATickDuringTheTimeDrawingDrawsNothingAndMovesTheRefreshTick) {
  auto b = rig_.block();
  rig_.set_ticks(0x00FFFE);
  set_refresh_tick(0xFFE0);
  b.set(f::beep_divisor, 0x0300);
  b.set(f::speaker_saved, rig_.machine().io().peek(0x61));
  b.set(f::beep_count, 0x40);
  mark_time();
  {
    // The tick comes as the hour's first digit is stored.
    testing_support::TickAtStore inside(rig_.machine(), 1);
    rig_.machine().run_interrupt(0x08, {});
    ASSERT_TRUE(inside.fired());
    EXPECT_EQ(inside.stores, 2 * 7) << "the outer tick's seven time cells, nothing more";
  }
  EXPECT_EQ(rig_.ticks(), 0x010000u) << "both ticks were counted";
  EXPECT_EQ(refresh_tick(), 0x0000) << "the inner tick moved the refresh tick";
  EXPECT_EQ(rig_.status_text(66, 8), " 0:59:59") << "the outer tick's time, not the inner's";
  EXPECT_EQ(b.get(f::busy_flags), 0);
  EXPECT_EQ(b.get(f::beep_count), 0) << "both ticks made their beep step";
  EXPECT_FALSE(rig_.machine().pit().speaker_on());

  // The tick 18 ticks on draws again.
  rig_.set_ticks(0x010011);
  tick();
  EXPECT_EQ(refresh_tick(), 0x0012);
  EXPECT_EQ(rig_.status_text(66, 8), " 1:00:00");
}

// 182 ticks are 9.997 s: from a refresh at low word 18 (0.989 s into the hour) the last
// refresh before low word 200 is at 198 (10.876 s).
TEST_F(StatusClockTest, TicksKeepTheLineTickingAndDrawNothingOnceItIsOverwritten) {
  rig_.set_ticks(0x0B0000 + 17);
  set_refresh_tick(0);
  tick();
  EXPECT_EQ(rig_.status_text(66, 11), "11:00:00 am");
  for (int i = 0; i < 182; ++i) tick();
  EXPECT_EQ(rig_.status_text(66, 11), "11:00:10 am");
  EXPECT_EQ(refresh_tick(), 198);

  // A program clears the line: the driver stops drawing there.
  const uint16_t base = rig_.block().get(f::status_base);
  for (uint16_t n = 0; n < 80; ++n) rig_.poke_cell(base + 2 * n, Cell{' ', 0x07});
  for (int i = 0; i < 40; ++i) tick();
  EXPECT_EQ(refresh_tick(), 234);
  EXPECT_EQ(rig_.status_text(0, 80), std::string(80, ' '));
  EXPECT_FALSE(rig_.block().has_mode(common::kStatusOnScreen));
  EXPECT_TRUE(rig_.block().has_mode(common::kLine26Wanted));
}

}  // namespace
