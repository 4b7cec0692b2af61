#include "machine/machine.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/bios_data_area.h"
#include "machine/bios/bios.h"
#include "machine/bios/fixed_disk.h"
#include "machine/cpu/guest_processor.h"
#include "machine/dos/dos.h"
#include "machine/fault.h"
#include "machine/machine_cpu.h"
#include "machine/machine_routines.h"

namespace machine {

namespace {
// The host's scratch program: its code is the scratch stub, its stack lies in the DOS
// communication area that nothing else uses.
constexpr uint16_t kScratchStackSegment = 0x0060;
constexpr uint16_t kScratchStackTop = 0x0800;

const platform::NativeProgram kMachineProgram{platform::kMachineProgramId, "machine", {}};
}  // namespace

Machine::Machine(MachineConfig config, std::span<const platform::NativeProgram> programs)
    : config_(std::move(config)),
      programs_(256, nullptr),
      pit_([this] { return clock_; },
           [this] {
             next_irq0_ = clock_ + pit_.channel0_period();
             schedule_next_event();
           }),
      keyboard_([this] { return clock_; }, [this] { pic_.raise(1); },
                [this] { schedule_next_event(); }),
      video_(make_video_adapter(config_.adapter, clock_)),
      disk_(std::make_unique<FixedDisk>()),
      dos_(std::make_unique<Dos>(*this)),
      processor_(std::make_unique<GuestProcessor>(memory_, io_)) {
  static const auto kMachineProgramWithRoutines = [] {
    platform::NativeProgram p = kMachineProgram;
    p.routines = machine_routines();
    return p;
  }();
  programs_[platform::kMachineProgramId] = &kMachineProgramWithRoutines;
  parts_per_clock_ = parts_per_clock_at(config_.cpu_speed);
  clock_divisor_ = FixedDivisor(parts_per_clock_);
  port_read_divisor_ =
      FixedDivisor(kPortAccessTime.clocks * parts_per_clock_ + kPortAccessTime.parts);
  attention_ = parts_to_next_event();
  rtc_date_ = {config_.start.year, config_.start.month, config_.start.day};
  for (const platform::NativeProgram& p : programs) programs_[p.id] = &p;
  for (std::size_t id = 0; id < programs_.size(); ++id) {
    if (programs_[id]) routines_[id] = programs_[id]->routines;
  }

  memory_.attach_video(video_.get());
  io_.report_unmodelled_to(&unmodelled_);
  pic_.report_unmodelled_to(&unmodelled_);
  pic_.signal_pending_to(&attention_);
  pit_.report_unmodelled_to(&unmodelled_);
  io_.map(0x20, 0x21, &pic_);
  io_.map(0x40, 0x43, &pit_);
  io_.map(0x61, 0x61, &pit_);
  io_.map(0x60, 0x60, &keyboard_);
  io_.map(0x64, 0x64, &keyboard_);
  io_.map(Printer::kBasePort, Printer::kBasePort + 2, &printer_);
  video_->attach(memory_, io_);
}

Machine::~Machine() = default;

const platform::NativeProgram* Machine::program(uint8_t id) const {
  return programs_[id];
}

platform::FarPtr Machine::machine_stub(uint8_t routine) const {
  return machine_stub_address(routine);
}

void Machine::fault(const std::string& message) const {
  throw MachineFault(message);
}

void Machine::power_on() {
  if (powered_) return;
  powered_ = true;
  // Routine stubs first: power-on points vectors at them.
  for (uint8_t r = 0; r < kMachineRoutineCount; ++r) {
    std::array<uint8_t, platform::kMaxStubSize> stub{};
    platform::write_routine_stub(stub, platform::kMachineProgramId, r, machine_routine_return(r));
    platform::FarPtr at = machine_stub(r);
    memory_.load(
        linear(at.segment, at.offset),
        std::span<const uint8_t>(stub.data(), platform::stub_size(machine_routine_return(r))));
  }
  bios_power_on(*this);
  dos_->boot();
  settle();
  next_irq0_ = clock_ + pit_.channel0_period();
  schedule_next_event();
}

void Machine::prepare_warm_boot() {
  settle();
  // The time of day goes on: DOS reads it from the clock again, as from the RTC.
  const uint32_t ticks_at = common::kBdaLinear + BDA_OFFSET(timer_ticks);
  const uint16_t ticks_low = memory_.peek16(ticks_at);
  const uint16_t ticks_high = memory_.peek16(ticks_at + 2);
  static const std::vector<uint8_t> kCleared(kConventionalTop, 0);
  memory_.load(0, kCleared);
  // What the power-on self test programs: the interrupt controller (edge triggered, one
  // controller, vectors 08h-0Fh, all lines open), timer channel 0 at 18.2 Hz, the
  // speaker off.
  for (auto [port, value] : std::initializer_list<std::pair<uint16_t, uint8_t>>{{0x20, 0x13},
                                                                                {0x21, 0x08},
                                                                                {0x21, 0x09},
                                                                                {0x21, 0x00},
                                                                                {0x43, 0x36},
                                                                                {0x40, 0x00},
                                                                                {0x40, 0x00},
                                                                                {0x61, 0x00}}) {
    io_.out(port, value);
  }
  dos_->reset();
  powered_ = false;
  ++warm_boots_;
  power_on();
  memory_.poke16(ticks_at, ticks_low);
  memory_.poke16(ticks_at + 2, ticks_high);
  memory_.poke16(common::kBdaLinear + BDA_OFFSET(reset_flag), 0x1234);  // a warm start
}

RunResult Machine::run(Host& host, Directive first) {
  host_ = &host;
  directive_ = first;
  host_state_changed();
  RunResult result;
  try {
    for (;;) {
      try {
        power_on();
        dos_->run_shell();
        break;
      } catch (const WarmBoot&) {
        prepare_warm_boot();
      }
    }
  } catch (const MachineFault& f) {
    result.faulted = true;
    result.fault_message = f.what();
  } catch (const MachineStop&) {
    result.stopped_by_host = true;
  }
  host_ = nullptr;
  settle();
  host_state_changed();
  return result;
}

// --- execution ---

void Machine::take_interrupts(MachineCpu& cpu) {
  // As after an IRET, the next instruction boundary checks again: a request that waited
  // behind a higher-priority one (IRQ1 behind IRQ0) is taken before the routine goes on.
  while (cpu.interrupts_enabled() && pic_.has_pending()) {
    uint8_t vector = pic_.acknowledge();
    // Nothing is pending after an acknowledge: the handler's own accesses need no
    // attention unless something new comes due.
    attention_ = parts_to_next_event();
    // The handler runs on the interrupted program's stack with its registers; the
    // interrupted routine keeps its own register state whatever the handler does.
    MachineCpu irq(cpu);
    irq.continuation() = {};
    irq.flags = cpu.flags;
    software_interrupt(irq, vector);
  }
}

void Machine::host_state_changed() {
  time_limit_ = directive_.until_clock && !in_host_ ? *directive_.until_clock : kNoTimeLimit;
  pause_at_idle_ = !in_host_ && host_ && directive_.until_idle;
  nobody_types_ = in_host_ || !host_;
  schedule_next_event();
}

void Machine::schedule_next_event() {
  next_event_ = std::min({next_irq0_, keyboard_.next_delivery(), time_limit_});
  refresh_attention();
}

void Machine::attend(MachineCpu& cpu) {
  settle();
  if (clock_ >= next_event_) service_events(cpu);
  if (pic_.has_pending()) take_interrupts(cpu);
  refresh_attention();
}

void Machine::raise_timer_request() {
  pic_.raise(0);
  const uint64_t period = pit_.channel0_period();
  next_irq0_ += period;
  if (next_irq0_ <= clock_) next_irq0_ = clock_ + period;
}

// Called with an event due: passes until nothing is due any more, each serving what is
// due by then (the timer, a keyboard byte, the host's time). Nearly always the timer
// alone is due and one pass does it.
void Machine::service_events(MachineCpu& /*cpu*/) {
  int passes = 0;
  do {
    if (clock_ >= next_irq0_) raise_timer_request();
    keyboard_.service(clock_);
    const bool time_reached = clock_ >= time_limit_;
    schedule_next_event();
    if (time_reached) {
      pause(PauseReason::kTimeReached);
      schedule_next_event();
    }
  } while (++passes < 1000 && clock_ >= next_event_);
}

void Machine::pause(PauseReason reason) {
  settle();  // the host reads the clock and the devices
  if (!host_) {
    directive_ = Directive{};
    host_state_changed();
    return;
  }
  in_host_ = true;
  host_state_changed();
  Directive d;
  try {
    d = host_->on_pause(*this, reason);
  } catch (...) {
    in_host_ = false;
    host_state_changed();
    throw;
  }
  in_host_ = false;
  directive_ = d;
  host_state_changed();
  if (d.stop) throw MachineStop{};
}

void Machine::wait_for_input(MachineCpu& cpu) {
  settle();
  cpu.set_flag(platform::kInterruptFlag, true);  // a keyboard wait always runs with STI
  if (pause_at_idle_ && keyboard_.idle()) {
    pause(PauseReason::kIdle);
    return;
  }
  if (nobody_types_ && keyboard_.idle()) {
    // Nobody can type the key this wait expects (the host's own interrupt, or a test
    // without a host): let time run, but only up to a minute, so nothing hangs.
    static constexpr uint64_t kHostWaitLimit = 60 * kPitHz;
    if (host_wait_started_ == 0) host_wait_started_ = clock_ + 1;
    if (clock_ + 1 - host_wait_started_ > kHostWaitLimit) {
      host_wait_started_ = 0;
      fault("a keyboard wait lasted a minute with no input to come");
    }
  } else {
    host_wait_started_ = 0;
  }
  wait_for_event(cpu);
}

void Machine::input_polled(MachineCpu& cpu) {
  // Only a program's own poll: DOS and the other native routines check the keyboard in
  // passing (Ctrl-C checks while printing), which is no wait for a key.
  const platform::FarPtr back = machine_stub(kRoutineNativeReturn);
  const bool native_caller =
      memory_.peek16(linear(cpu.ss, cpu.sp)) == back.offset &&
      memory_.peek16(linear(cpu.ss, static_cast<uint16_t>(cpu.sp + 2))) == back.segment;
  if (native_caller) return;
  if (pause_at_idle_ && keyboard_.idle()) pause(PauseReason::kIdle);
}

// A delay has its own end, so it runs however long it is, even inside the host's `int`.
void Machine::wait_for_event(MachineCpu& cpu) {
  // next_event_ is up to date: every change of what it depends on (the timer's period, a
  // byte queued, presented or read, the host's directive) schedules it again at once.
  jump_to(next_event_);
  interrupt_point(cpu);
}

// A read whose interrupt point cannot act (no event due by then, no request that could be
// taken) leaves everything as the read did; while the device vouches that reads answer
// the same, the reads that follow are as that one, so they are counted, not made, up to
// the last whose own interrupt point cannot act either.
uint8_t Machine::poll_port(MachineCpu& cpu, uint16_t port, uint8_t bits, platform::PollUntil until,
                           int limit, int* reads_made) {
  uint8_t value = 0xFF;
  int reads = 0;
  PortDevice* const device = io_.device(port);
  if (device == nullptr) {  // every read reports the port, as in() does
    while (reads < limit) {
      settle();
      value = io_.in(port);
      ++reads;
      charge(cpu, kPortAccessTime);
      if (platform::poll_satisfied(value, bits, until)) break;
    }
    if (reads_made) *reads_made = reads;
    return value;
  }
  // Read j after one made at clock_ and fraction_ is made j reads' time later, each read
  // one port access: in parts from the start of clock_, fraction_ + j * per_read.
  const uint64_t per_read = port_read_divisor_.divisor();
  // Parts from the start of clock_ to the clock `end` (no further than the horizon).
  const auto parts_to = [this](uint64_t end) -> uint64_t {
    return end <= clock_ ? 0 : std::min(end - clock_, kQuietHorizon) * parts_per_clock_;
  };
  while (reads < limit) {
    settle();
    const HeldAnswer answer = device->port_in_held(port);
    ++reads;
    value = answer.value;
    const bool satisfied = platform::poll_satisfied(value, bits, until);
    // Tested only for an answer that holds, whose read changed no event and no request:
    // the state is still that before the read. This read's interrupt point is where read
    // 1 would be made, read j's where read j + 1 would; a read is quiet when that lies
    // before the next event.
    uint64_t skipped = 0;
    if (!satisfied && !(cpu.interrupts_enabled() && pic_.has_pending())) {
      const uint64_t to_event = parts_to(next_event_);
      const uint64_t to_change = parts_to(std::min(answer.holds_until, next_event_));
      // Reads 1 .. same_answers are made before the answer changes.
      const uint64_t same_answers = to_change > fraction_ + per_read
                                        ? port_read_divisor_.quotient(to_change - fraction_ - 1)
                                        : 0;
      // Read j's interrupt point is quiet when read j + 1 would be made before the event.
      // Reads up to same_answers are made before the event too, so the last of them is
      // skipped only if its own interrupt point is quiet.
      const auto quiet = [&](uint64_t j) { return fraction_ + (j + 1) * per_read < to_event; };
      if (same_answers > 0 && quiet(0)) {
        skipped = quiet(same_answers) ? same_answers : same_answers - 1;
        skipped = std::min(skipped, static_cast<uint64_t>(limit - reads));
      }
    }
    if (skipped == 0) {
      charge(cpu, kPortAccessTime);
      if (satisfied) break;
      continue;
    }
    // This read and the skipped ones, none of whose interrupt points acts.
    charge_quietly(kPortAccessTime * (skipped + 1));
    reads += static_cast<int>(skipped);
  }
  if (reads_made) *reads_made = reads;
  return value;
}

platform::Registers Machine::run_interrupt(uint8_t vector, const platform::Registers& in) {
  if (!powered_) power_on();
  MachineCpu cpu(*this);
  static_cast<platform::Registers&>(cpu) = in;
  platform::FarPtr scratch = machine_stub(kRoutineScratch);
  cpu.cs = scratch.segment;
  cpu.ip = scratch.offset;
  cpu.ss = kScratchStackSegment;
  cpu.sp = kScratchStackTop;
  cpu.set_flag(platform::kInterruptFlag, true);
  host_wait_started_ = 0;
  cpu.interrupt(vector);
  host_wait_started_ = 0;
  settle();  // the host reads the devices next
  return cpu;
}

}  // namespace machine
