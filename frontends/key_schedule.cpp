/*
 * Builds lists of key events and turns events into scan bytes. The events point at the keys they
 * were given and do not copy them, so the keys must outlive the lists.
 */
#include "frontends/key_schedule.h"

namespace frontends {

std::vector<KeyEvent> press_all(std::span<const machine::Key* const> keys) {
  std::vector<KeyEvent> events;
  for (const machine::Key* k : keys) events.push_back({k, true});
  return events;
}

std::vector<KeyEvent> release_all(std::span<const machine::Key* const> keys) {
  std::vector<KeyEvent> events;
  for (const machine::Key* k : keys) events.push_back({k, false});
  return events;
}

std::vector<KeyEvent> release_in_reverse(std::span<const machine::Key* const> keys) {
  std::vector<KeyEvent> events;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) events.push_back({*it, false});
  return events;
}

// For Ctrl and Alt the order is Ctrl down, Alt down, Alt up, Ctrl up, so the first key is held
// around the others.
std::vector<KeyEvent> chord(std::span<const machine::Key* const> keys) {
  std::vector<KeyEvent> events = press_all(keys);
  for (const KeyEvent& e : release_in_reverse(keys)) events.push_back(e);
  return events;
}

std::vector<uint8_t> event_bytes(const KeyEvent& event) {
  return event.down ? machine::make_bytes(*event.key) : machine::break_bytes(*event.key);
}

std::vector<ScheduledByte> within_one_tick(std::span<const KeyEvent> events, uint64_t clock) {
  std::vector<ScheduledByte> bytes;
  for (const KeyEvent& e : events) {
    // One event may give several bytes. They share one clock, so their order in the list is what
    // keeps the sequence.
    for (uint8_t b : event_bytes(e)) bytes.push_back({b, clock});
  }
  return bytes;
}

}  // namespace frontends
