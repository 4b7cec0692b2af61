// The virtual PC: owns memory, the I/O bus, the devices, BIOS and DOS state, virtual
// time, and runs native routines when control reaches their stubs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/calendar.h"
#include "machine/config.h"
#include "machine/io_bus.h"
#include "machine/keyboard_controller.h"
#include "machine/memory.h"
#include "machine/native_timing.h"
#include "machine/pic.h"
#include "machine/pit.h"
#include "machine/printer.h"
#include "machine/unmodelled_log.h"
#include "machine/video/video_adapter.h"
#include "platform/cpu.h"
#include "platform/native.h"

namespace machine {

class Machine;
class MachineCpu;
class Dos;
class FixedDisk;
class GuestProcessor;

// How deep native routines may nest (interrupts within interrupts, calls within calls).
inline constexpr int kMaxNativeDepth = 96;

enum class PauseReason {
  kIdle,         // the foreground program waits for a key and no input is pending
  kTimeReached,  // the clock reached the time the host asked for
};

// What the front-end wants next.
struct Directive {
  bool stop = false;
  bool until_idle = true;               // pause at the next idle point
  std::optional<uint64_t> until_clock;  // pause when the clock reaches this
};

// The front-end: consulted whenever the machine pauses.
class Host {
 public:
  virtual ~Host() = default;
  virtual Directive on_pause(Machine& machine, PauseReason reason) = 0;
};

struct RunResult {
  bool faulted = false;
  std::string fault_message;
  bool stopped_by_host = false;
};

class Machine {
 public:
  Machine(MachineConfig config, std::span<const platform::NativeProgram> programs);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Powers on, then runs the shell (AUTOEXEC.BAT first) until it exits, the host stops
  // the machine, or a fault stops it. `first` says when the host is consulted first.
  RunResult run(Host& host, Directive first = {});
  // Power-on only: vector table, BIOS data area, devices, DOS. run() calls it; tests may
  // call it and then drive the machine through run_interrupt().
  void power_on();
  // Ctrl+Alt+Del: memory cleared, the interrupt controller, timer and speaker set up as
  // the power-on self test sets them, DOS's state gone (the drive stays, with its
  // faults), the time of day kept; the next power_on() boots again.
  void prepare_warm_boot();
  // How many times the machine has started again by Ctrl+Alt+Del.
  int warm_boots() const { return warm_boots_; }

  const MachineConfig& config() const { return config_; }
  uint64_t clock() const { return clock_ + uncarried_clocks(); }
  // The time beyond clock() in parts of a clock, below parts_per_clock() (native_timing.h).
  uint64_t clock_parts() const { return fraction_ - uncarried_clocks() * parts_per_clock_; }
  uint64_t parts_per_clock() const { return parts_per_clock_; }
  uint64_t ticks_elapsed() const { return clock() / kClocksPerTick; }

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  IoBus& io() { return io_; }
  Pic& pic() { return pic_; }
  Pit& pit() { return pit_; }
  KeyboardController& keyboard() { return keyboard_; }
  VideoAdapter& video() { return *video_; }
  const VideoAdapter& video() const { return *video_; }
  Printer& printer() { return printer_; }
  UnmodelledLog& unmodelled() { return unmodelled_; }
  Dos& dos() { return *dos_; }
  FixedDisk& disk() { return *disk_; }

  // --- Execution (used by MachineCpu and the firmware) ---
  // Runs the code at cpu.CS:IP, native routines and guest code alike, until control
  // comes back to the native return point that enter() leaves on the stack, or until the
  // native program whose entry marker is at CS:IP returns. Guest code ends otherwise
  // only by a termination or a fault.
  void execute(MachineCpu& cpu);
  void software_interrupt(MachineCpu& cpu, uint8_t vector);
  void call_handler(MachineCpu& cpu, platform::FarPtr target, bool push_flags);
  // Advances virtual time by `time` (native_timing.h) and takes a pending hardware
  // interrupt if allowed.
  void charge(MachineCpu& cpu, AccessTime time) {
    fraction_ += time.clocks * parts_per_clock_ + time.parts;
    if (fraction_ >= attention_) attend(cpu);
  }
  // One memory access's virtual time: true when its interrupt point must act, and the
  // caller then calls attend(). For fast paths that keep the rare call out of line.
  bool charge_access() {
    fraction_ += kInstructionParts;
    return fraction_ >= attention_;
  }
  // Every access ends here. Native accesses add parts only: with no request pending,
  // attention_ is the parts from the start of clock_ to the next event's clock, so one
  // comparison finds the access that reaches it; it is 0 while anything needs acting on.
  // A jump of clock_ is also tested against the next event.
  void interrupt_point(MachineCpu& cpu) {
    if (fraction_ >= attention_ || clock_ >= next_event_) attend(cpu);
  }
  // Carries the whole clocks the parts have made into clock_: before anything that reads
  // the clock itself (a device's port or memory, the host).
  void settle() {
    if (fraction_ < parts_per_clock_) return;
    const uint64_t whole =
        fraction_ < 2 * parts_per_clock_ ? 1 : clock_divisor_.quotient(fraction_);
    const uint64_t carried = whole * parts_per_clock_;
    clock_ += whole;
    fraction_ -= carried;
    attention_ = attention_ > carried ? attention_ - carried : 0;
  }
  void attend(MachineCpu& cpu);
  // Whether accesses taking `time` from now would reach no interrupt point with anything
  // to do: a routine may then make them on memory directly and charge them together
  // through charge_quietly, with the same time, as the machine would have.
  bool quiet_for(AccessTime time) const {
    if (attention_ == 0 || clock_ + time.clocks >= next_event_) return false;
    const uint64_t clocks_left = std::min(next_event_ - clock_ - time.clocks, kQuietHorizon);
    return fraction_ + time.parts < clocks_left * parts_per_clock_;
  }
  void charge_quietly(AccessTime time) {
    fraction_ += time.clocks * parts_per_clock_ + time.parts;
    settle();
  }
  void refresh_attention() { attention_ = pic_.has_pending() ? 0 : parts_to_next_event(); }
  // Called by a program's keyboard wait while nothing is in the BIOS buffer: lets the
  // host act when no input is pending, otherwise jumps time to the next event.
  void wait_for_input(MachineCpu& cpu);
  // Called by INT 16h AH=01h or 11h finding no key, with SS:SP at its frame: a program
  // polling for a key lets the host act when no input is pending; time goes on as the
  // program runs.
  void input_polled(MachineCpu& cpu);
  // A wait with no input expected (a delay loop): jumps time to the next event.
  void wait_for_event(MachineCpu& cpu);
  // MachineCpu::poll_in8: the reads of a poll, those the device vouches for taken at once.
  // `reads`, when given, is set to the number of reads the poll stands for.
  uint8_t poll_port(MachineCpu& cpu, uint16_t port, uint8_t bits, platform::PollUntil until,
                    int limit, int* reads = nullptr);

  // Runs INT `vector` from a scratch program with these registers (the host's `int`).
  platform::Registers run_interrupt(uint8_t vector, const platform::Registers& in);

  // The native program with this id, if the machine knows it.
  const platform::NativeProgram* program(uint8_t id) const;
  // Address of the ROM stub of one of the machine's own routines.
  platform::FarPtr machine_stub(uint8_t routine) const;

  // The real-time clock's date (the BIOS steps it at the midnight reset of the ticks).
  CalendarDate rtc_date() const { return rtc_date_; }
  void set_rtc_date(const CalendarDate& d) { rtc_date_ = d; }
  void advance_rtc_date() { rtc_date_ = next_day(rtc_date_); }

  // Clocks of the next scheduled device event (timer tick, keyboard byte, host pause).
  uint64_t next_event_clock() const { return next_event_; }
  int native_depth() const { return depth_; }
  // Guest instructions executed since power-on.
  uint64_t guest_instructions() const;

 private:
  friend class DepthGuard;
  // A call from native code to `target` (INT when kAsInterrupt, with FLAGS pushed when
  // kPushFlags), back at the caller's CS:IP with the stack as it was.
  template <bool kPushFlags, bool kAsInterrupt>
  void enter(MachineCpu& cpu, platform::FarPtr target);
  // execute() itself, inlined into enter(): a native trip is one call on the host, the
  // loop in run_code(), `hops` far jumps made already.
  void run_until_return(MachineCpu& cpu);
  void run_code(MachineCpu& cpu, int hops);
  // Runs the routine of the stub at CS:IP; true when it ended with a far jump.
  bool run_stub(MachineCpu& cpu, platform::DecodedStub stub);
  // The frame of a call from native code (FLAGS when asked, then the native return
  // point), and the frame a stub's return takes off (IP, CS, FLAGS when asked); the
  // word-by-word forms take the frames that are not in plain RAM in a row.
  void push_call_frame(MachineCpu& cpu, bool with_flags);
  void pop_return_frame(MachineCpu& cpu, bool with_flags);
  void push_call_frame_by_words(MachineCpu& cpu, bool with_flags);
  void pop_return_frame_by_words(MachineCpu& cpu, bool with_flags);
  // Runs the native program whose entry marker is at `at` (CS:IP); false when there is
  // none.
  bool run_program_entry(MachineCpu& cpu, uint32_t at);
  [[noreturn, gnu::cold]] void fault_nested_too_deep(const MachineCpu& cpu) const;
  [[noreturn, gnu::cold]] void fault_no_routine(const MachineCpu& cpu) const;
  [[noreturn, gnu::cold]] void fault_far_jump_loop(const MachineCpu& cpu) const;
  [[noreturn, gnu::cold]] void fault_routine_return(const MachineCpu& cpu,
                                                    platform::FarPtr stub) const;
  [[noreturn, gnu::cold]] void fault_call_return(const MachineCpu& cpu, platform::FarPtr target,
                                                 platform::FarPtr ret, uint16_t ret_sp) const;
  struct GuestRunClock;
  friend struct GuestRunClock;
  void run_guest(MachineCpu& cpu);
  // Instructions guest code may run before the next device event is due.
  uint64_t guest_budget() const;
  void charge_guest_instruction();
  void halt(MachineCpu& cpu);
  void take_guest_interrupt(MachineCpu& cpu, uint8_t vector);
  void service_events(MachineCpu& cpu);
  void raise_timer_request();
  void take_interrupts(MachineCpu& cpu);
  void schedule_next_event();
  // Works out what the host and its directive mean for the events, whenever they change.
  void host_state_changed();
  void pause(PauseReason reason);
  void push_frame_word(MachineCpu& cpu, uint16_t value);
  uint16_t pop_frame_word(MachineCpu& cpu);
  [[noreturn]] void fault(const std::string& message) const;
  // The whole clocks in fraction_ not yet carried into clock_.
  uint64_t uncarried_clocks() const {
    return fraction_ < parts_per_clock_ ? 0 : clock_divisor_.quotient(fraction_);
  }
  // The parts from the start of clock_ to the next event (0 when it is due).
  uint64_t parts_to_next_event() const {
    return clock_ >= next_event_ ? 0
                                 : std::min(next_event_ - clock_, kQuietHorizon) * parts_per_clock_;
  }
  // Moves virtual time on to `clock`, the start of that clock, if it is later.
  void jump_to(uint64_t clock) {
    settle();
    if (clock <= clock_) return;
    clock_ = clock;
    fraction_ = 0;
    refresh_attention();
  }
  // Past every event's distance: no further than this is looked ahead.
  static constexpr uint64_t kQuietHorizon = uint64_t{1} << 24;

  MachineConfig config_;
  UnmodelledLog unmodelled_;
  std::vector<const platform::NativeProgram*> programs_;
  // Each program's routines by program id (empty where none), read on every stub.
  std::array<std::span<const platform::NativeRoutine>, 256> routines_{};
  Memory memory_;
  IoBus io_;
  Pic pic_;
  Pit pit_;
  KeyboardController keyboard_;
  std::unique_ptr<VideoAdapter> video_;
  Printer printer_;
  std::unique_ptr<FixedDisk> disk_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<GuestProcessor> processor_;

  CalendarDate rtc_date_;
  // Virtual time: clock_ PIT clocks and fraction_ parts of one (native_timing.h). Native
  // accesses add to fraction_ alone, which settle() carries into clock_ wherever the clock
  // is read; guest instructions and native accesses share them.
  uint64_t clock_ = 0;
  uint64_t fraction_ = 0;
  uint64_t parts_per_clock_ = parts_per_clock_at(kCpuSpeed486);
  FixedDivisor clock_divisor_{parts_per_clock_};
  // One port read's parts (a poll's reads are counted in them).
  FixedDivisor port_read_divisor_{kPortAccessTime.clocks * parts_per_clock_ +
                                  kPortAccessTime.parts};
  uint64_t next_irq0_ = kClocksPerTick;
  uint64_t next_event_ = kClocksPerTick;
  uint64_t attention_ = kClocksPerTick * parts_per_clock_;  // see interrupt_point()
  int depth_ = 0;

  Host* host_ = nullptr;
  Directive directive_;
  bool in_host_ = false;
  // From host_, directive_ and in_host_ (host_state_changed): the clock at which the host
  // wants the machine to pause, and who can act on an idle keyboard wait.
  static constexpr uint64_t kNoTimeLimit = UINT64_MAX;
  uint64_t time_limit_ = kNoTimeLimit;
  bool pause_at_idle_ = false;
  bool nobody_types_ = true;
  uint64_t host_wait_started_ = 0;
  bool powered_ = false;
  int warm_boots_ = 0;
};

}  // namespace machine
