// The headless host: runs a parsed script against the machine. Commands run while the
// machine is paused; a command that needs virtual time to pass (keys to arrive, ticks,
// the program to reach its next keyboard wait) hands the machine a directive and the
// script goes on at the next pause.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "frontends/headless/held_keys.h"
#include "frontends/headless/script_commands.h"
#include "frontends/screen_text.h"
#include "machine/machine.h"

namespace frontends::headless {

// Key events follow each other this far apart.
inline constexpr uint64_t kKeyGapClocks = machine::kPitHz * 4 / 1000;  // 4 ms
// `run` and `idle` give the program this long to reach its next keyboard wait.
inline constexpr uint64_t kIdleTimeoutClocks = 60 * machine::kPitHz;
// `type`, `key` and `tap` let time run until the program has read the keys, the BIOS
// buffer is full, or this long has passed (a program busy elsewhere); then the script
// goes on, the keys left where they are.
inline constexpr uint64_t kReadTimeoutClocks = 10 * machine::kPitHz;

class ScriptRunner final : public machine::Host {
 public:
  ScriptRunner(std::vector<ScriptLine> lines, std::ostream& out);

  machine::Directive on_pause(machine::Machine& machine, machine::PauseReason reason) override;
  // The shell has ended and the machine is off: the rest of the script runs on what is
  // left of it, and whatever needs the machine to run is an error. A machine fault in
  // what is left (an `int` into nothing) is thrown as MachineFault.
  void finish_after_power_off(machine::Machine& machine);

  const std::optional<ScriptError>& error() const { return error_; }

 private:
  // What a command leaves the machine to do before the next one runs.
  struct Wait {
    enum class Until { kIdle, kClock, kKeysRead } until = Until::kIdle;
    uint64_t clock = 0;  // the deadline for kIdle and kKeysRead, the goal for kClock
    int line = 0;
    uint64_t check_at = 0;  // kKeysRead: when to look at the BIOS buffer next
  };
  using Step = std::optional<Wait>;

  void start(machine::Machine& machine);
  machine::Directive run_commands(machine::Machine& machine);
  static machine::Directive directive_for(const Wait& wait);
  // True when the wait is over; sets the error when it failed.
  bool wait_is_over(machine::Machine& machine, machine::PauseReason reason);
  void fail(int line, std::string message);

  Step execute(machine::Machine& m, int line, const KeysCommand& c);
  Step execute(machine::Machine& m, int line, const TypeCommand& c);
  Step execute(machine::Machine& m, int line, const PasteCommand& c);
  Step execute(machine::Machine& m, int line, const RepeatCommand& c);
  Step execute(machine::Machine& m, int line, const WaitCommand& c);
  Step execute(machine::Machine& m, int line, const RunCommand& c);
  Step execute(machine::Machine& m, int line, const IdleCommand& c);
  Step execute(machine::Machine& m, int line, const ScreenCommand& c);
  Step execute(machine::Machine& m, int line, const PeekCommand& c);
  Step execute(machine::Machine& m, int line, const PokeCommand& c);
  Step execute(machine::Machine& m, int line, const InterruptCommand& c);
  Step execute(machine::Machine& m, int line, const PortsCommand& c);
  Step execute(machine::Machine& m, int line, const PngCommand& c);
  Step execute(machine::Machine& m, int line, const SpeakerCommand& c);
  Step execute(machine::Machine& m, int line, const PrinterCommand& c);
  Step execute(machine::Machine& m, int line, const UnmodelledCommand& c);
  Step execute(machine::Machine& m, int line, const DriveCommand& c);
  Step execute(machine::Machine& m, int line, const IdleLimitCommand& c);

  bool needs_power(int line);  // false, with the error set, once the machine is off
  void send(machine::Machine& m, const std::vector<KeyEvent>& events, bool within_one_tick);
  // The events that type the text on the machine now; nothing, with the error set, when a
  // character has no key.
  std::optional<std::vector<KeyEvent>> typing(const machine::Machine& m, int line,
                                              std::u32string_view text);
  Wait until_read(int line) const;
  void enqueue(machine::Machine& m, const KeyEvent& event, uint64_t at);

  std::vector<ScriptLine> lines_;
  std::size_t next_ = 0;
  std::ostream& out_;
  std::optional<Wait> waiting_;
  uint64_t idle_limit_ = kIdleTimeoutClocks;  // idle-limit
  std::optional<ScriptError> error_;
  uint64_t next_key_clock_ = 0;
  HeldKeys held_keys_;
  ScreenText screen_text_;
  uint64_t dropped_port_writes_ = 0;
  // The start of the tone `speaker` last showed as sounding: shown once, not again.
  std::optional<uint64_t> shown_sounding_tone_;
  bool started_ = false;
  bool powered_off_ = false;
  // The `int` under way: still set when the interrupt never came back.
  struct InterruptUnderWay {
    int line = 0;
    uint8_t vector = 0;
  };
  std::optional<InterruptUnderWay> interrupt_under_way_;
};

}  // namespace frontends::headless
