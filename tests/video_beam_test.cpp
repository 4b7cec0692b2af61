// The status port's beam: the tracked signals a poll sees equal the position computed
// from scratch, clock by clock, for every geometry and frame rate an adapter can have.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/pit.h"
#include "machine/video/beam.h"

namespace {

using machine::BeamGeometry;
using machine::BeamSignals;
using machine::BeamTracker;

struct BeamCase {
  std::string name;
  BeamGeometry geometry;
  int frames_per_second;
};

// horizontal total, displayed, retrace start, end; vertical total, displayed, retrace
// start, end.
const std::vector<BeamCase>& beam_cases() {
  static const std::vector<BeamCase> kCases = {
      {"Vga80x25", {100, 80, 85, 97, 449, 400, 412, 414}, 70},
      {"Vga480Lines", {100, 80, 84, 96, 525, 480, 490, 492}, 60},
      {"Vga26thLine", {100, 80, 85, 97, 449, 416, 420, 422}, 70},
      {"Ega80x25", {93, 80, 83, 88, 262, 200, 225, 226}, 60},
      {"Cga80x25", {114, 80, 90, 100, 262, 200, 224, 240}, 60},
      {"Mda80x25", {98, 80, 82, 97, 370, 350, 350, 366}, 50},
      {"RetraceBeyondTheLine", {50, 40, 45, 60, 100, 90, 95, 120}, 60},
      {"NeverLeavesTheDisplay", {80, 80, 0, 0, 400, 400, 0, 0}, 70},
      {"OneCharacterLines", {1, 1, 0, 1, 3, 2, 2, 3}, 60},
  };
  return kCases;
}

class BeamTrackerTest : public ::testing::TestWithParam<BeamCase> {};

// Both kinds of tracker: the one keeping every signal and the one keeping the display
// and the vertical retrace, whose stretches run across blank lines.
constexpr std::array<BeamSignals, 2> kWatched = {BeamSignals::kAll,
                                                 BeamSignals::kDisplayAndVertical};

bool same_watched(const machine::BeamPosition& a, const machine::BeamPosition& b,
                  BeamSignals watched) {
  if (watched == BeamSignals::kAll) return a.same_signals(b);
  return a.in_display == b.in_display && a.vertical_retrace == b.vertical_retrace;
}

void expect_same_as_computed(BeamTracker& tracker, BeamSignals watched, const BeamCase& c,
                             uint64_t clock) {
  const machine::BeamPosition want = machine::beam_position(c.geometry, c.frames_per_second, clock);
  const machine::BeamPosition& got = tracker.signals_at(c.geometry, c.frames_per_second, clock);
  ASSERT_TRUE(same_watched(got, want, watched))
      << c.name << (watched == BeamSignals::kAll ? " (all signals)" : " (display, vertical)")
      << " at clock " << clock << ": line " << want.line << " character " << want.character
      << " in_display " << want.in_display << " vs " << got.in_display << ", hretrace "
      << want.horizontal_retrace << " vs " << got.horizontal_retrace << ", vretrace "
      << want.vertical_retrace << " vs " << got.vertical_retrace;
}

TEST_P(BeamTrackerTest, EveryClockOfTwoFramesMatchesThePositionComputedAnew) {
  const BeamCase& c = GetParam();
  for (BeamSignals watched : kWatched) {
    BeamTracker tracker(watched);
    const uint64_t frame = machine::kPitHz / static_cast<uint64_t>(c.frames_per_second) + 1;
    const uint64_t start = 123'456'789;  // an arbitrary phase, far from clock 0
    for (uint64_t clock = start; clock < start + 2 * frame; ++clock) {
      expect_same_as_computed(tracker, watched, c, clock);
    }
  }
}

TEST_P(BeamTrackerTest, JumpsForwardAndBackMatchThePositionComputedAnew) {
  const BeamCase& c = GetParam();
  for (BeamSignals watched : kWatched) {
    BeamTracker tracker(watched);
    uint64_t clock = 1'000;
    // Steps of every size against the line and frame lengths, then a step back.
    for (uint64_t step = 1; step < 40'000; step = step * 3 + 1) {
      expect_same_as_computed(tracker, watched, c, clock);
      clock += step;
      expect_same_as_computed(tracker, watched, c, clock);
      expect_same_as_computed(tracker, watched, c, clock - step / 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Geometries, BeamTrackerTest, ::testing::ValuesIn(beam_cases()),
                         [](const auto& p) { return p.param.name; });

// The tracker without the horizontal retrace keeps per-line tables of the geometry: a
// reset must drop them as well as the stretch.
TEST(BeamTracker, AResetTakesTheNewGeometryAtOnce) {
  const BeamCase& before = beam_cases()[0];
  BeamCase after = before;
  after.geometry.vertical_displayed = 100;  // most of the frame is now blanked
  after.geometry.horizontal_displayed = 40;
  for (BeamSignals watched : kWatched) {
    BeamTracker tracker(watched);
    const uint64_t start = 5'000'000;
    int differing = 0;
    for (uint64_t clock = start; clock < start + 20'000; clock += 7) {
      tracker.reset();
      expect_same_as_computed(tracker, watched, before, clock);
      expect_same_as_computed(tracker, watched, before, clock + 3);
      tracker.reset();
      expect_same_as_computed(tracker, watched, after, clock);
      expect_same_as_computed(tracker, watched, after, clock + 3);
      const bool changed = !machine::beam_position(before.geometry, 70, clock)
                                .same_signals(machine::beam_position(after.geometry, 70, clock));
      differing += changed ? 1 : 0;
    }
    EXPECT_GT(differing, 0);  // the two geometries really differ somewhere in the span
  }
}

}  // namespace
