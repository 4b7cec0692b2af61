/*
 * Runs the parsed commands against a machine in stretches between its pauses. on_pause runs lines
 * until a command returns a Wait, then answers with a Directive that lets the machine go on until
 * that wait may be over. The `execute` overloads carry out the commands; an empty Step moves on to
 * the next line, and a failure is recorded in error_, which stops the machine. Keys go out through
 * send and enqueue, and next_key_clock_ keeps later keys behind those already queued. If the
 * machine stops by itself, finish_after_power_off runs the lines that are left, and those that
 * pass needs_power first then fail.
 */
#include "frontends/headless/script_runner.h"

#include <algorithm>

#include "frontends/bios_key_buffer.h"
#include "frontends/headless/script_output.h"
#include "frontends/key_schedule.h"
#include "frontends/resident_layout.h"
#include "machine/dos/dos.h"
#include "machine/fault.h"
#include "machine/video/pixel_renderer.h"
#include "machine/video/png_writer.h"

namespace frontends::headless {

ScriptRunner::ScriptRunner(std::vector<ScriptLine> lines, std::ostream& out)
    : lines_(std::move(lines)), out_(out) {}

// Only the first error is kept, so a later one cannot hide the cause. This merely records it: the
// caller still has to return, and run_commands or on_pause then stops the machine.
void ScriptRunner::fail(int line, std::string message) {
  if (!error_) error_ = ScriptError{line, std::move(message)};
}

namespace {
machine::Directive stop_machine() {
  machine::Directive d;
  d.stop = true;
  return d;
}

// "60s" or "1500ms", as a script writes it.
std::string duration_text(uint64_t clocks) {
  // Multiplying before dividing keeps the milliseconds; a remaining fraction of one is dropped.
  const uint64_t ms = clocks * 1000 / machine::kPitHz;
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + "s" : std::to_string(ms) + "ms";
}
}  // namespace

// A kClock wait must last its full time, so it does not ask to be paused when the program idles.
// The other kinds do, with the clock as their deadline.
machine::Directive ScriptRunner::directive_for(const Wait& wait) {
  machine::Directive d;
  d.until_idle = wait.until != Wait::Until::kClock;
  d.until_clock = wait.clock;
  if (wait.until == Wait::Until::kKeysRead) {
    // Looks at the buffer every tick; a program that reads them ends the wait by idling.
    d.until_clock = std::min(wait.clock, wait.check_at);
  }
  return d;
}

bool ScriptRunner::wait_is_over(machine::Machine& machine, machine::PauseReason reason) {
  Wait& w = *waiting_;
  // The pause may have come for another reason, so the clock alone decides.
  if (w.until == Wait::Until::kClock) return machine.clock() >= w.clock;
  if (w.until == Wait::Until::kKeysRead) {
    // Running out of time here ends the wait without an error, unlike an idle wait, which fails
    // the script.
    if (reason == machine::PauseReason::kIdle || machine.clock() >= w.clock) return true;
    if (machine.keyboard().idle() && room_in_bios_buffer(machine.memory()) == 0) return true;
    // Moves the next look one tick on; left as it was, check_at would ask for a clock that has
    // already been reached.
    w.check_at = machine.clock() + machine::kClocksPerTick;
    return false;
  }
  // Tested before the deadline, so a program that starts waiting for a key right at the limit
  // still counts as idle.
  if (reason == machine::PauseReason::kIdle) return true;
  if (machine.clock() >= w.clock) {
    fail(w.line, "the program did not wait for a key within the idle limit of " +
                     duration_text(idle_limit_) + " (the script's idle-limit sets it)");
    // The wait is over even though it failed: on_pause then drops it, finds error_ and stops the
    // machine.
    return true;
  }
  return false;
}

machine::Directive ScriptRunner::on_pause(machine::Machine& machine, machine::PauseReason reason) {
  if (!started_) {
    start(machine);
    if (reason == machine::PauseReason::kTimeReached) {
      fail(0, "the shell did not wait for input within a minute of power-on");
      return stop_machine();
    }
  }
  if (waiting_) {
    if (!wait_is_over(machine, reason)) return directive_for(*waiting_);
    waiting_.reset();
    if (error_) return stop_machine();
  }
  return run_commands(machine);
}

machine::Directive ScriptRunner::run_commands(machine::Machine& machine) {
  while (next_ < lines_.size()) {
    // next_ moves on before the command runs, so a line that waits, or that is left by unwinding
    // when the shell ends, is not run a second time.
    const ScriptLine& line = lines_[next_++];
    // The overload is chosen by the command's type, so an alternative without an `execute` does
    // not compile.
    Step step =
        std::visit([&](const auto& c) { return execute(machine, line.number, c); }, line.command);
    // A failing command usually returns an empty Step, the same as one that is done, so the error
    // has to be checked before going on.
    if (error_) return stop_machine();
    if (step) {
      waiting_ = *step;
      return directive_for(*step);
    }
  }
  out_.flush();
  return stop_machine();
}

void ScriptRunner::start(machine::Machine& machine) {
  started_ = true;
  // The script's `ports` reports what happens while it runs, not the boot before it;
  // a script without `ports` keeps no log, however long it runs.
  const bool reads_ports = std::any_of(lines_.begin(), lines_.end(), [](const ScriptLine& l) {
    return std::holds_alternative<PortsCommand>(l.command);
  });
  if (reads_ports) machine.io().take_log();
  // Writes dropped during the boot are part of this count, so `ports` later reports only those
  // dropped since.
  dropped_port_writes_ = machine.io().dropped_log_entries();
}

void ScriptRunner::finish_after_power_off(machine::Machine& machine) {
  // The machine may have stopped before its first pause, and then the starting state for `ports`
  // is not set yet.
  if (!started_) start(machine);
  // Must be set before run_commands: with it, every command that could return a Wait fails
  // instead, so the single call below goes on to the end of the script or to an error. `screen`
  // and `peek`, which do not ask for power, still work.
  powered_off_ = true;
  waiting_.reset();  // whatever it waited for, the machine stopping ended it
  // Still set only when run_interrupt did not return, so this `int` line ended the shell; the
  // remaining lines are not run.
  if (interrupt_under_way_) {
    fail(interrupt_under_way_->line, "int " +
                                         machine::hex4(interrupt_under_way_->vector).substr(2) +
                                         " ended the shell, and the machine has powered off");
    return;
  }
  run_commands(machine);
}

bool ScriptRunner::needs_power(int line) {
  if (powered_off_) fail(line, "the machine has powered off");
  return !powered_off_;
}

// Queues events from now, or from the first free time after keys sent before. Separate events at
// T, T+gap and T+2*gap leave the next key at T+4*gap; events within one tick all go at T and leave
// it at T+gap.
void ScriptRunner::send(machine::Machine& m, const std::vector<KeyEvent>& events,
                        bool within_one_tick) {
  uint64_t at = std::max(m.clock(), next_key_clock_);
  for (const KeyEvent& e : events) {
    enqueue(m, e, at);
    if (!within_one_tick) at += kKeyGapClocks;
  }
  next_key_clock_ = at + kKeyGapClocks;
}

void ScriptRunner::enqueue(machine::Machine& m, const KeyEvent& event, uint64_t at) {
  // The controller presents one byte at a time, about a millisecond after the last was
  // read; the bytes of one time go out back to back.
  for (uint8_t byte : event_bytes(event)) m.keyboard().enqueue(byte, at);
  // Records when a key went down or was let go, which `repeat` needs for its schedule. The makes
  // that `repeat` sends come through here too and leave that schedule alone.
  held_keys_.note(event, at);
}

// Call this after send: the time limit counts from the end of the queued keys, not from now, so a
// long text does not use it up while it is still being typed.
ScriptRunner::Wait ScriptRunner::until_read(int line) const {
  Wait w{Wait::Until::kKeysRead, next_key_clock_ + kReadTimeoutClocks, line};
  w.check_at = next_key_clock_ + machine::kClocksPerTick;
  return w;
}

std::optional<std::vector<KeyEvent>> ScriptRunner::typing(const machine::Machine& m, int line,
                                                          std::u32string_view text) {
  // Looked up in the machine's memory when the command runs, since the active layout may have
  // changed since the script was parsed. One character without a key fails the line before any of
  // the text is sent.
  TypedText typed = events_typing_text(m.memory(), text);
  if (typed.untypable) {
    fail(line, "no key types " + describe_character(*typed.untypable));
    return std::nullopt;
  }
  return std::move(typed.events);
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const KeysCommand& c) {
  if (!needs_power(line)) return std::nullopt;
  send(m, c.events, c.within_one_tick);
  // `press` and `release` do not wait, so the next line runs at the same clock, with the keys
  // still queued.
  if (!c.until_read) return std::nullopt;
  return until_read(line);
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const TypeCommand& c) {
  if (!needs_power(line)) return std::nullopt;
  std::optional<std::vector<KeyEvent>> events = typing(m, line, c.text);
  if (!events) return std::nullopt;
  send(m, *events, false);
  return until_read(line);
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const PasteCommand& c) {
  if (!needs_power(line)) return std::nullopt;
  const TypedText typed = events_typing_text(m.memory(), c.text, CharacterMeaning::kText);
  // Unlike `type`, a paste goes on without the characters that no key gives: the note names one of
  // them, adds the total when there are more, and the rest is sent.
  if (typed.untypable) {
    out_ << "paste: no key types " << describe_character(*typed.untypable);
    if (typed.skipped > 1) out_ << "; " << typed.skipped << " characters not typed";
    out_ << "\n";
  }
  send(m, typed.events, false);
  return until_read(line);
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const RepeatCommand& c) {
  if (!needs_power(line)) return std::nullopt;
  if (!held_keys_.held(c.key)) {
    fail(line, "repeat: " + std::string(c.key->name) + " is not held");
    return std::nullopt;
  }
  // The controller's queue is in order: no repeat goes before what is already in it.
  const uint64_t not_before = std::max(m.clock(), next_key_clock_);
  // The makes are only queued, and the script goes on at once. For a key that went down at T,
  // "repeat NAME 2" gives T+500 ms and about T+592 ms, provided nothing queued reaches past the
  // first; a later line has to let that time pass.
  for (uint64_t at : held_keys_.take_repeats(c.key, c.count, not_before)) {
    enqueue(m, {c.key, true}, at);
    next_key_clock_ = at + kKeyGapClocks;
  }
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const WaitCommand& c) {
  if (!needs_power(line) || c.clocks == 0) return std::nullopt;
  // Counted from the current clock, not from the last queued key, so a short wait can end with
  // keys still to be sent.
  return Wait{Wait::Until::kClock, m.clock() + c.clocks, line};
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const RunCommand& c) {
  if (!needs_power(line)) return std::nullopt;
  std::optional<std::vector<KeyEvent>> events = typing(m, line, c.text);
  if (!events) return std::nullopt;
  send(m, *events, false);
  // The limit runs from now and so includes the time the typing takes.
  return Wait{Wait::Until::kIdle, m.clock() + idle_limit_, line};
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const IdleCommand&) {
  if (!needs_power(line)) return std::nullopt;
  return Wait{Wait::Until::kIdle, m.clock() + idle_limit_, line};
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine&, int, const IdleLimitCommand& c) {
  // Read when a wait is set up, so it applies to each later `run` and `idle` until it is changed
  // again.
  idle_limit_ = c.clocks;
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int, const ScreenCommand&) {
  for (const std::string& row : screen_text_.lines(m.video())) out_ << row << '\n';
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int, const PeekCommand& c) {
  std::vector<uint8_t> bytes(c.count);
  for (uint32_t i = 0; i < c.count; ++i) {
    // The cast wraps the offset within the segment: the byte after B800:FFFF comes from B800:0000.
    bytes[i] =
        m.memory().peek(machine::linear(c.at.segment, static_cast<uint16_t>(c.at.offset + i)));
  }
  for (const std::string& l : peek_lines(c.at, bytes)) out_ << l << '\n';
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int, const PokeCommand& c) {
  for (std::size_t i = 0; i < c.bytes.size(); ++i) {
    // Wraps as `peek` does, so both reach the same bytes for the same address.
    m.memory().write(machine::linear(c.at.segment, static_cast<uint16_t>(c.at.offset + i)),
                     c.bytes[i]);
  }
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const InterruptCommand& c) {
  // A termination of the shell unwinds through here and leaves the line set, so the
  // power-off can name it.
  interrupt_under_way_ = InterruptUnderWay{line, c.vector};
  const platform::Registers out = m.run_interrupt(c.vector, c.registers);
  // Reached only when the interrupt returned; from here on, a power-off is not blamed on this
  // line.
  interrupt_under_way_.reset();
  out_ << register_line(out) << '\n';
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int, const PortsCommand&) {
  std::vector<machine::PortWrite> writes = m.io().take_log();
  uint64_t dropped = m.io().dropped_log_entries();
  // A running total, so the number printed is the difference from the last one seen: 5 then and 12
  // now gives 7.
  if (dropped > dropped_port_writes_) {
    out_ << "(" << dropped - dropped_port_writes_ << " earlier writes not logged)\n";
    dropped_port_writes_ = dropped;
  }
  for (const machine::PortWrite& w : writes) out_ << port_write_line(w) << '\n';
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int line, const PngCommand& c) {
  // A value here is the error message, and it ends the script at this line.
  if (auto error = machine::write_png(machine::render_frame(m.video()), c.file)) {
    fail(line, "png: " + *error);
  }
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int, const SpeakerCommand&) {
  // Every tone is shown once: when it has ended, or while it sounds and then never again.
  for (const machine::Tone& tone : m.pit().take_finished_tones()) {
    // The start clock identifies a tone: one printed while it was sounding turns up here once it
    // has ended and is passed over.
    if (shown_sounding_tone_ == tone.start_clock) continue;
    out_ << tone_line(tone, false) << '\n';
  }
  std::optional<machine::Tone> sounding = m.pit().sounding_tone();
  if (sounding && shown_sounding_tone_ != sounding->start_clock) {
    // A tone still sounding has no end yet, so the current clock stands in and the line shows its
    // length so far.
    sounding->end_clock = m.clock();
    out_ << tone_line(*sounding, true) << '\n';
    shown_sounding_tone_ = sounding->start_clock;
  }
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int, const PrinterCommand&) {
  out_ << printed_text(m.printer().take_output());
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int, const UnmodelledCommand&) {
  for (const std::string& entry : m.unmodelled().entries()) out_ << entry << '\n';
  return std::nullopt;
}

ScriptRunner::Step ScriptRunner::execute(machine::Machine& m, int, const DriveCommand& c) {
  // Starts from the faults in force so that free_bytes carries over: "drive not-ready 2" after
  // "drive full 1000" keeps the limit on room. The other fields are set anew each time.
  machine::DriveFaults faults = m.dos().drive().faults();
  faults.write_protected = c.write_protected;
  faults.ready_accesses = 0;
  faults.not_ready_accesses = c.not_ready_accesses;
  if (c.ready) faults.free_bytes.reset();
  if (c.free_bytes) faults.free_bytes = c.free_bytes;
  m.dos().drive().set_faults(faults);
  return std::nullopt;
}

}  // namespace frontends::headless
