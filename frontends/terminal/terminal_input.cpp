#include "frontends/terminal/terminal_input.h"

namespace frontends::terminal {

TerminalKeyFeed TerminalInput::take(std::string_view bytes, uint64_t clock, bool more_may_follow) {
  HostInput in = translate_host_input(pending_ + std::string(bytes), more_may_follow);
  pending_ = std::move(in.incomplete);
  TerminalKeyFeed feed;
  for (const TerminalAction& a : prefix_.feed(in.keys)) {
    if (a.kind == TerminalAction::Kind::kQuit) {
      feed.quit = true;
      break;
    }
    const std::vector<KeyEvent> events =
        a.kind == TerminalAction::Kind::kType ? stroke_events(a.stroke) : a.events;
    for (const ScheduledByte& b : within_one_tick(events, clock)) feed.bytes.push_back(b);
  }
  return feed;
}

}  // namespace frontends::terminal
