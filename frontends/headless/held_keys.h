// The keys a script holds down, and when each one's typematic repeats fall.
//
// A held key repeats only where the script asks for it, but on the schedule of an AT
// keyboard at its power-on setting: the first repeat half a second after the key went
// down, then 10.9 a second. Repeat k (from 0) of one press falls at
//   went_down + delay + k * period,
// and each repeat the script asks for takes the next of these times that is still ahead.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/headless/key_events.h"
#include "machine/pit.h"

namespace frontends::headless {

inline constexpr uint64_t kTypematicDelayClocks = machine::kPitHz / 2;  // 500 ms
// 10.9 repeats a second: the period is ten seconds over 109.
inline constexpr uint64_t kTypematicRepeatsPerTenSeconds = 109;

// The clock of repeat `repeat` (0 the first) of a key that went down at `went_down`.
uint64_t typematic_clock(uint64_t went_down, uint64_t repeat);
// The first repeat of that press whose clock is at or after `clock`.
uint64_t first_typematic_repeat_from(uint64_t went_down, uint64_t clock);

class HeldKeys {
 public:
  // The key's make (down) or break bytes were scheduled for `clock`. A make of a key
  // already held leaves its schedule as it was.
  void note(const KeyEvent& event, uint64_t clock);
  bool held(const machine::Key* key) const;
  // The clocks of the held key's next `count` repeats, none before `not_before`; the
  // next call goes on after them. Nothing for a key not held.
  std::vector<uint64_t> take_repeats(const machine::Key* key, uint32_t count, uint64_t not_before);

 private:
  struct Held {
    const machine::Key* key;
    uint64_t went_down;
    uint64_t next_repeat;
  };
  std::vector<Held> held_;
};

}  // namespace frontends::headless
