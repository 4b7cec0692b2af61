// Ctrl+] and the key after it: front-end commands typed on the terminal.
//
// A terminal sends no key releases and no lone modifier keys, so the driver's hot keys
// (made of Ctrl, Alt and the Shifts alone) are typed as chords after Ctrl+]:
//   a front-end command   by its key (front_end_commands.h): q quits, y copies the
//                         screen's text (screen_copy.h), Esc drops the typed keys still
//                         waiting for the machine (frontends/typing_queue.h);
//   Ctrl+]                quits too;
//   letters, then Space   taps the keys: each pressed in the order typed, then released
//     or Enter            in reverse, within one timer tick;
//   letters, then +       presses them and holds them down until the next key, which
//                         only lets them go;
//   anything else         does nothing.
// Pasted text is typed whole: it ends a Ctrl+] still waiting, and held keys let go first.
// The letters are c (left Ctrl), a (left Alt), l (left Shift) and r (right Shift), each
// at most once, in any order.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frontends/front_end_commands.h"
#include "frontends/key_schedule.h"
#include "frontends/terminal/terminal_keys.h"

namespace frontends::terminal {

struct TerminalAction {
  enum class Kind {
    kType,     // the stroke goes to the machine
    kKeys,     // `events` go to the machine within one timer tick
    kCommand,  // the front-end's `command`
  };
  Kind kind = Kind::kType;
  HostKey stroke;
  std::vector<KeyEvent> events;
  FrontEndCommand command = FrontEndCommand::kQuit;
  friend bool operator==(const TerminalAction&, const TerminalAction&) = default;
};

class ChordPrefix {
 public:
  // What the typed strokes do, in order; the state carries over to the next call.
  std::vector<TerminalAction> feed(std::span<const HostKey> strokes);
  // The line shown while Ctrl+] waits for its command or keys are held; empty otherwise.
  std::string hint() const;

 private:
  enum class State { kTyping, kPrefix, kHolding };
  void take(const HostKey& stroke, std::vector<TerminalAction>& out);
  void in_prefix(const HostKey& stroke, std::vector<TerminalAction>& out);

  State state_ = State::kTyping;
  std::vector<const machine::Key*> keys_;  // the chord so far, or the keys held
};

}  // namespace frontends::terminal
