// The terminal host's key path: bytes read from the terminal become scan bytes for the
// keyboard controller, through the Ctrl+] commands (terminal_chords.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/key_schedule.h"
#include "frontends/terminal/terminal_chords.h"

namespace frontends::terminal {

struct TerminalKeyFeed {
  std::vector<ScheduledByte> bytes;  // for the keyboard controller, in order
  bool quit = false;                 // what was typed after the quit is dropped
};

class TerminalInput {
 public:
  // Takes the bytes read at virtual `clock`. The start of an escape sequence at the end
  // is kept for the next call; a lone ESC kept so is the Esc key when the next call
  // says no more may follow (the terminal sent nothing after it).
  TerminalKeyFeed take(std::string_view bytes, uint64_t clock, bool more_may_follow);
  // A lone ESC is kept, waiting to be told whether a sequence follows.
  bool holds_lone_escape() const { return pending_ == "\x1b"; }
  std::string hint() const { return prefix_.hint(); }

 private:
  std::string pending_;
  ChordPrefix prefix_;
};

}  // namespace frontends::terminal
