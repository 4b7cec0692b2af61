// The interactive host: keys typed on the terminal reach the keyboard controller, the
// screen is redrawn when it changed (about 30 times a second), and virtual time keeps
// pace with the host clock: the machine runs until it has caught up, and while it is
// ahead (a program idle in a keyboard wait jumps ahead) the host sleeps until a key
// arrives or the time comes. Ctrl+] starts a command of the front-end's own
// (terminal_chords.h), with a hint on the terminal's bottom line while it waits; Ctrl+] y
// copies the screen's text (screen_copy.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "frontends/real_time_pace.h"
#include "frontends/screen_text.h"
#include "frontends/session_files.h"
#include "frontends/terminal/raw_terminal.h"
#include "frontends/terminal/terminal_input.h"
#include "frontends/terminal/terminal_screen.h"
#include "machine/machine.h"

namespace frontends::terminal {

class TerminalHost final : public machine::Host {
 public:
  // `bell`: the terminal's bell rings when the speaker starts a tone; `typed_text`: typed
  // characters are text (terminal_input.h).
  TerminalHost(RawTerminal& tty, bool bell, bool typed_text)
      : tty_(tty), bell_(bell), input_(typed_text) {}

  // The session's files, whose notices (where the printer went) the hint row shows.
  void watch(SessionFiles& files) { files_ = &files; }

  machine::Directive on_pause(machine::Machine& machine, machine::PauseReason reason) override;
  // Draws the last state of the screen (when the machine stopped).
  void draw(const machine::Machine& machine);

 private:
  using HostClock = std::chrono::steady_clock;
  // Feeds typed keys to the machine; false when Ctrl+] q asks to quit.
  bool take_input(machine::Machine& machine, int timeout_ms);
  // Hands the machine's keyboard the typed keys it can take now.
  void feed_keys(machine::Machine& machine);

  void ring_for_tones(machine::Machine& machine);
  // Ctrl+] y: the screen's text to the clipboard and a file, said on the hint row.
  void copy_screen(const machine::Machine& machine);
  // A message of the front-end's own on the hint row for a few seconds.
  void show_message(std::string message);

  RawTerminal& tty_;
  bool bell_ = false;
  SessionFiles* files_ = nullptr;
  std::optional<uint64_t> rung_for_;  // the start of the tone the bell last rang for
  RawTerminal::Size shown_size_;
  RealTimePace pace_;
  HostClock::time_point last_draw_;
  std::optional<TerminalFrame> shown_;
  TerminalInput input_;
  ScreenText screen_text_;
  std::string message_;  // on the hint row until message_until_, when no hint is due
  HostClock::time_point message_until_;
};

}  // namespace frontends::terminal
