// The terminal host's key path: bytes read from the terminal become scan bytes for the
// keyboard controller, through the Ctrl+] commands (terminal_chords.h) and the queue
// that hands keys over as the machine can take them (frontends/typing_queue.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/key_schedule.h"
#include "frontends/terminal/terminal_chords.h"
#include "frontends/terminal/terminal_keys.h"
#include "frontends/typing_queue.h"
#include "machine/memory.h"

namespace frontends::terminal {

class TerminalInput {
 public:
  // `typed_text`: characters typed outside a paste are text too (for a host keyboard that
  // types Cyrillic itself), not the keys of a US keyboard.
  explicit TerminalInput(bool typed_text = false) : typed_text_(typed_text) {}

  // Takes the bytes read at virtual `clock`; false when they ask to quit (what was typed
  // after the quit is dropped). The start of a sequence at the end is kept for the next
  // call; a lone ESC kept so is the Esc key when the next call says no more may follow
  // (the terminal sent nothing after it).
  bool take(std::string_view bytes, uint64_t clock, bool more_may_follow);
  // A lone ESC is kept, waiting to be told whether a sequence follows.
  bool holds_lone_escape() const { return decoder_.holds_lone_escape(); }

  // The scan bytes the keyboard controller can be given now (TypingQueue::feed).
  std::vector<ScheduledByte> feed(const machine::Memory& memory, bool controller_idle,
                                  uint64_t clock) {
    return queue_.feed(memory, controller_idle, clock);
  }
  // Keys still waiting for the machine to take them.
  bool typing() const { return queue_.waiting() > 0; }
  // Whether Ctrl+] y asked to copy the screen since the last call.
  bool take_copy_request() { return std::exchange(copy_requested_, false); }

  // The hint row's line: the Ctrl+] command under way, else what typing has to say.
  std::string hint(uint64_t clock) const;

 private:
  // An action that types: its keys wait in the queue.
  void enqueue(const TerminalAction& action);

  HostInputDecoder decoder_;
  ChordPrefix prefix_;
  TypingQueue queue_{terminal_keys_of(FrontEndCommand::kDropTyping)};
  uint64_t last_read_clock_ = 0;
  bool copy_requested_ = false;
  bool typed_text_ = false;
};

}  // namespace frontends::terminal
