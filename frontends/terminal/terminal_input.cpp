#include "frontends/terminal/terminal_input.h"

namespace frontends::terminal {

bool TerminalInput::take(std::string_view bytes, uint64_t clock, bool more_may_follow) {
  const HostInput in = decoder_.take(bytes, more_may_follow);
  for (uint8_t b : in.dropped) queue_.report_dropped_byte(b, clock);
  for (TerminalAction& a : prefix_.feed(in.keys)) {
    if (a.kind == TerminalAction::Kind::kQuit) return false;
    if (a.kind == TerminalAction::Kind::kCopy) {
      copy_requested_ = true;
      continue;
    }
    if (a.kind == TerminalAction::Kind::kDropTyping) {
      queue_.drop_waiting(clock);
      continue;
    }
    queue_.push(std::move(a));
  }
  return true;
}

std::string TerminalInput::hint(uint64_t clock) const {
  std::string chord = prefix_.hint();
  return chord.empty() ? queue_.notice(clock) : chord;
}

}  // namespace frontends::terminal
