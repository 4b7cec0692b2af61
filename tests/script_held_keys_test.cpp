// The held keys of a script and the typematic schedule their repeats keep to.
#include <gtest/gtest.h>

#include "frontends/headless/held_keys.h"

namespace {

using namespace frontends::headless;

const machine::Key* key(const char* name) {
  return machine::find_key(name);
}

// 500 ms and 1/10.9 s in PIT clocks (1,193,182 a second), the period rounded down.
constexpr uint64_t kDelay = 596'591;
constexpr uint64_t kPeriod = 109'466;

TEST(ScriptHeldKeys, RepeatsComeADelayAfterThePressThenAtTheRate) {
  EXPECT_EQ(typematic_clock(1000, 0), 1000 + kDelay);
  EXPECT_EQ(typematic_clock(1000, 1), 1000 + kDelay + kPeriod);
  EXPECT_EQ(typematic_clock(1000, 2) - typematic_clock(1000, 1), kPeriod);
  // The period's fraction does not pile up: 109 repeats take ten seconds exactly.
  EXPECT_EQ(typematic_clock(1000, 109) - typematic_clock(1000, 0), 10 * machine::kPitHz);
}

TEST(ScriptHeldKeys, TheFirstRepeatFromAClockIsTheNextStillAhead) {
  const uint64_t down = 5000;
  struct Case {
    uint64_t clock;
    uint64_t repeat;
  };
  const Case cases[] = {
      {0, 0},
      {down + kDelay, 0},
      {down + kDelay + 1, 1},
      {down + kDelay + kPeriod, 1},
      {down + kDelay + kPeriod + 1, 2},
      {typematic_clock(down, 500), 500},
      {typematic_clock(down, 500) + 1, 501},
      {typematic_clock(down, 500) - 1, 500},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_typematic_repeat_from(down, c.clock), c.repeat) << c.clock;
  }
  // Between any two repeats, on clocks that fall on every rounding of the period.
  for (uint64_t clock = down + kDelay; clock < typematic_clock(down, 300); clock += 7919) {
    const uint64_t r = first_typematic_repeat_from(down, clock);
    EXPECT_GE(typematic_clock(down, r), clock);
    if (r > 0) {
      EXPECT_LT(typematic_clock(down, r - 1), clock);
    }
  }
}

TEST(ScriptHeldKeys, AKeyIsHeldFromItsMakeToItsBreak) {
  HeldKeys keys;
  EXPECT_FALSE(keys.held(key("a")));
  EXPECT_TRUE(keys.take_repeats(key("a"), 3, 0).empty());
  keys.note({key("a"), true}, 10);
  keys.note({key("lshift"), true}, 20);
  EXPECT_TRUE(keys.held(key("a")));
  EXPECT_TRUE(keys.held(key("lshift")));
  EXPECT_FALSE(keys.held(key("b")));
  keys.note({key("a"), false}, 30);
  EXPECT_FALSE(keys.held(key("a")));
  EXPECT_TRUE(keys.held(key("lshift")));
  EXPECT_TRUE(keys.take_repeats(key("a"), 1, 0).empty());
}

TEST(ScriptHeldKeys, RepeatsOfOnePressGoOnWhereTheLastStopped) {
  using Clocks = std::vector<uint64_t>;
  HeldKeys keys;
  keys.note({key("a"), true}, 100);
  EXPECT_EQ(keys.take_repeats(key("a"), 3, 0),
            (Clocks{typematic_clock(100, 0), typematic_clock(100, 1), typematic_clock(100, 2)}));
  EXPECT_EQ(keys.take_repeats(key("a"), 1, 0), (Clocks{typematic_clock(100, 3)}));
  // A make of the held key (a second `press`) does not start its delay again.
  keys.note({key("a"), true}, 5'000'000);
  EXPECT_EQ(keys.take_repeats(key("a"), 1, 0), (Clocks{typematic_clock(100, 4)}));
  // Times that went by while the script did other things are skipped.
  EXPECT_EQ(keys.take_repeats(key("a"), 2, typematic_clock(100, 20) + 1),
            (Clocks{typematic_clock(100, 21), typematic_clock(100, 22)}));
  // Released and pressed again: the schedule starts from the new press.
  keys.note({key("a"), false}, 9'000'000);
  keys.note({key("a"), true}, 9'500'000);
  EXPECT_EQ(keys.take_repeats(key("a"), 1, 0), (Clocks{typematic_clock(9'500'000, 0)}));
}

}  // namespace
