// Key presses and releases as the front-ends send them to the keyboard controller, and
// the scan bytes and clocks they go out at.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "machine/keys.h"

namespace frontends {

struct KeyEvent {
  const machine::Key* key = nullptr;
  bool down = true;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

std::vector<KeyEvent> press_all(std::span<const machine::Key* const> keys);
std::vector<KeyEvent> release_all(std::span<const machine::Key* const> keys);
// Released in reverse order: what lets go of keys pressed by press_all.
std::vector<KeyEvent> release_in_reverse(std::span<const machine::Key* const> keys);
// Pressed in order, released in reverse order.
std::vector<KeyEvent> chord(std::span<const machine::Key* const> keys);

// The make bytes of a press, the break bytes of a release.
std::vector<uint8_t> event_bytes(const KeyEvent& event);

struct ScheduledByte {
  uint8_t byte = 0;
  uint64_t clock = 0;  // the byte is presented no earlier than this
  friend bool operator==(const ScheduledByte&, const ScheduledByte&) = default;
};

// The bytes of the events, all due at `clock`. The controller presents them back to
// back, one about a millisecond after the last was read, so a chord of a few keys is
// pressed and released within one timer tick (the driver's hot keys count a tap only
// when the release follows the press within a few ticks).
std::vector<ScheduledByte> within_one_tick(std::span<const KeyEvent> events, uint64_t clock);

}  // namespace frontends
