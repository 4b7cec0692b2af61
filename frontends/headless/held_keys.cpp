/*
 * Works out the clocks at which held keys repeat. note keeps one entry for each key that is down,
 * and take_repeats turns that entry's press time and next unused repeat number into clocks.
 * Entries follow the clocks the events were scheduled for, so a key counts as held even before its
 * make bytes go out.
 */
#include "frontends/headless/held_keys.h"

#include <algorithm>

namespace frontends::headless {

namespace {
constexpr uint64_t kTenSeconds = 10 * machine::kPitHz;
}  // namespace

uint64_t typematic_clock(uint64_t went_down, uint64_t repeat) {
  // Multiplying before dividing keeps the rounding from piling up: repeat 109 falls exactly ten
  // seconds after repeat 0.
  return went_down + kTypematicDelayClocks + repeat * kTenSeconds / kTypematicRepeatsPerTenSeconds;
}

uint64_t first_typematic_repeat_from(uint64_t went_down, uint64_t clock) {
  // This also keeps the unsigned subtraction below from wrapping.
  if (clock <= typematic_clock(went_down, 0)) return 0;
  const uint64_t late = clock - typematic_clock(went_down, 0);
  uint64_t repeat = late * kTypematicRepeatsPerTenSeconds / kTenSeconds;
  // The estimate is off by at most one either way from the rounding of the period.
  while (repeat > 0 && typematic_clock(went_down, repeat - 1) >= clock) --repeat;
  while (typematic_clock(went_down, repeat) < clock) ++repeat;
  return repeat;
}

void HeldKeys::note(const KeyEvent& event, uint64_t clock) {
  auto it =
      std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == event.key; });
  if (!event.down) {
    if (it != held_.end()) held_.erase(it);
  } else if (it == held_.end()) {
    held_.push_back({event.key, clock, 0});
  }
}

bool HeldKeys::held(const machine::Key* key) const {
  return std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; });
}

std::vector<uint64_t> HeldKeys::take_repeats(const machine::Key* key, uint32_t count,
                                             uint64_t not_before) {
  std::vector<uint64_t> clocks;
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; });
  if (it == held_.end()) return clocks;
  // Repeats that not_before has passed are skipped for good: with next_repeat 2 and repeat 5 the
  // first still ahead, a count of 3 yields 5, 6 and 7 and stores 8.
  uint64_t repeat =
      std::max(it->next_repeat, first_typematic_repeat_from(it->went_down, not_before));
  for (uint32_t i = 0; i < count; ++i) clocks.push_back(typematic_clock(it->went_down, repeat++));
  it->next_repeat = repeat;
  return clocks;
}

}  // namespace frontends::headless
