// Keys typed or pasted on the terminal wait here until the machine's keyboard can take
// them: each is handed over only while the BIOS keyboard buffer has room for it and the
// keyboard controller has passed on everything before it, so a paste longer than the
// buffer goes in as the program reads keys and nothing typed is lost.
//
// A host character is turned into its key only when its turn comes, through the layout
// the resident driver has active then (resident_layout.h), so a hot key typed before it
// counts. A character no key gives is skipped and named on the hint row, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "frontends/key_schedule.h"
#include "frontends/terminal/terminal_chords.h"
#include "machine/memory.h"

namespace frontends::terminal {

class TypingQueue {
 public:
  // A kType or kKeys action, behind those already waiting.
  void push(TerminalAction action);
  // The scan bytes for the keyboard controller now, all due at `clock`;
  // `controller_idle`: it holds no byte the machine has not read yet.
  std::vector<ScheduledByte> feed(const machine::Memory& memory, bool controller_idle,
                                  uint64_t clock);
  std::size_t waiting() const { return queue_.size(); }
  // Drops the keys still waiting (the user gave up on a paste the program does not read),
  // and says how many on the hint row.
  void drop_waiting(uint64_t clock);

  // Names on the hint row what was not typed: bytes that are not UTF-8 and characters no
  // key gives. The first stays shown while more follow, with their count.
  void report_dropped_byte(uint8_t byte, uint64_t clock);
  // The hint row's line about typing at `clock`, or nothing.
  std::string notice(uint64_t clock) const;

 private:
  // The key events of an action, or nothing when no key types its character.
  std::optional<std::vector<KeyEvent>> events_for(const TerminalAction& action,
                                                  const machine::Memory& memory, uint64_t clock);
  void report(std::string what, uint64_t clock);

  std::deque<TerminalAction> queue_;
  // After a chord the driver may switch its layout: a host character waits until the
  // keyboard has been idle a moment, so that it is looked up in the new one.
  bool chord_in_flight_ = false;
  std::optional<uint64_t> idle_since_;

  std::string report_;
  std::size_t reported_count_ = 0;
  uint64_t report_until_ = 0;
};

}  // namespace frontends::terminal
