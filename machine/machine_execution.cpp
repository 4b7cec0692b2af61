// Where native routines and guest code meet: the execution loop, calls into code from
// native routines, and the processor runs for guest code between them.
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "machine/cpu/guest_processor.h"
#include "machine/cpu/guest_timing.h"
#include "machine/fault.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"
#include "machine/machine_routines.h"

namespace machine {

// Counts native nesting and restores the count when a termination or fault unwinds.
class DepthGuard {
 public:
  DepthGuard(Machine& m, const MachineCpu& cpu) : machine_(m) {
    if (machine_.depth_ >= kMaxNativeDepth) [[unlikely]]
      machine_.fault_nested_too_deep(cpu);
    ++machine_.depth_;
  }
  ~DepthGuard() { --machine_.depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  Machine& machine_;
};

namespace {
constexpr int kMaxNativeFarJumps = 64;
constexpr uint32_t kNativeReturnAt = linear(kNativeReturnPoint.segment, kNativeReturnPoint.offset);

template <std::size_t N>
std::array<uint8_t, N> peek_bytes(const Memory& memory, uint32_t at) {
  std::array<uint8_t, N> bytes{};
  memory.peek_block(at, bytes);
  return bytes;
}

// Returned by value, never written through a pointer: the decoded stub then stays in
// registers on the way to its routine.
[[gnu::noinline]] std::optional<platform::DecodedStub> stub_peeked_at(const Memory& memory,
                                                                      uint32_t at) {
  platform::DecodedStub stub;
  if (!platform::decode_routine_stub_in_place(
          [&memory, at](std::size_t i) { return memory.peek(at + static_cast<uint32_t>(i)); },
          stub)) {
    return std::nullopt;
  }
  return stub;
}

// The routine stub at `at`, if there is one. This runs for every routine call, so the
// bytes are read where they lie: copying them out first costs more than the decoding.
[[gnu::always_inline]] inline std::optional<platform::DecodedStub> stub_at(const Memory& memory,
                                                                           uint32_t at) {
  if (const uint8_t* bytes = memory.plain_bytes(at, platform::kMaxStubSize)) [[likely]] {
    platform::DecodedStub stub;
    if (!platform::decode_routine_stub_in_place([bytes](std::size_t i) { return bytes[i]; },
                                                stub)) {
      return std::nullopt;
    }
    return stub;
  }
  return stub_peeked_at(memory, at);
}

uint16_t word_at(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

void put_word(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}
}  // namespace

uint64_t Machine::guest_instructions() const {
  return processor_->instructions_executed();
}

void Machine::execute(MachineCpu& cpu) {
  run_until_return(cpu);
}

[[gnu::always_inline]] inline void Machine::run_until_return(MachineCpu& cpu) {
  DepthGuard guard(*this, cpu);
  // A continuation requested by the routine that called us belongs to it, not to us.
  const MachineCpu::Continuation outer = cpu.continuation();
  cpu.continuation() = {};
  // Most trips are one routine stub in plain memory that returns to its caller: that one
  // runs here, the rest in the loop (a native INT takes about a tenth longer through the
  // loop alone, BM_NativeInterruptToEmptyRoutine).
  const uint32_t at = linear(cpu.cs, cpu.ip);
  if (at != kNativeReturnAt) {
    const uint8_t* bytes = memory_.plain_bytes(at, platform::kMaxStubSize);
    platform::DecodedStub stub;
    if (bytes && platform::decode_routine_stub_in_place([bytes](std::size_t i) { return bytes[i]; },
                                                        stub)) [[likely]] {
      const platform::FarPtr start{cpu.cs, cpu.ip};
      if (run_stub(cpu, stub)) {
        run_code(cpu, 1);
      } else if (linear(cpu.cs, cpu.ip) != kNativeReturnAt) [[unlikely]] {
        fault_routine_return(cpu, start);
      }
    } else {
      run_code(cpu, 0);
    }
  }
  cpu.continuation() = outer;
}

void Machine::run_code(MachineCpu& cpu, int hops) {
  // Until guest code runs, every return must come back to the caller; guest code's own
  // calls and returns may lead anywhere.
  bool guest_ran = false;
  for (;;) {
    const uint32_t at = linear(cpu.cs, cpu.ip);
    if (at == kNativeReturnAt) break;
    if (const auto stub = stub_at(memory_, at)) {
      const platform::FarPtr stub_address{cpu.cs, cpu.ip};
      if (run_stub(cpu, *stub)) {
        if (!guest_ran && ++hops > kMaxNativeFarJumps) [[unlikely]] {
          fault_far_jump_loop(cpu);
        }
      } else if (!guest_ran && linear(cpu.cs, cpu.ip) != kNativeReturnAt) [[unlikely]] {
        fault_routine_return(cpu, stub_address);
      }
      continue;
    }
    // A program that returns from its entry has ended; its exec handles that.
    if (!guest_ran && run_program_entry(cpu, at)) break;
    guest_ran = true;
    run_guest(cpu);
  }
}

bool Machine::run_program_entry(MachineCpu& cpu, uint32_t at) {
  const auto marker = peek_bytes<platform::kEntryMarkerSize>(memory_, at);
  const auto id = platform::decode_entry_marker(marker);
  if (!id) return false;
  const platform::NativeProgram* p = programs_[*id];
  if (!p || p->routines.empty() || !p->routines[0]) {
    fault("unknown native program #" + std::to_string(*id) + " at " + far_text(cpu.cs, cpu.ip));
  }
  p->routines[0](cpu);
  return true;
}

[[gnu::always_inline]] inline bool Machine::run_stub(MachineCpu& cpu,
                                                     const platform::DecodedStub stub) {
  const std::span<const platform::NativeRoutine> routines = routines_[stub.program];
  if (stub.routine >= routines.size() || !routines[stub.routine]) [[unlikely]] {
    fault_no_routine(cpu);
  }
  const platform::NativeRoutine routine = routines[stub.routine];
  charge(cpu, kMemoryAccessTime);  // the stub's own instruction
  routine(cpu);
  const MachineCpu::Continuation c = cpu.continuation();
  cpu.continuation() = {};
  using Kind = MachineCpu::Continuation::Kind;
  if (c.kind == Kind::kJump) {
    cpu.cs = c.jump.segment;
    cpu.ip = c.jump.offset;
    return true;
  }
  if (c.kind == Kind::kRetfPop) {
    pop_return_frame(cpu, false);
    cpu.sp = static_cast<uint16_t>(cpu.sp + c.retf_pop);
  } else if (stub.ret == platform::StubReturn::kIret) {
    pop_return_frame(cpu, true);
  } else {
    pop_return_frame(cpu, false);
    if (stub.ret == platform::StubReturn::kRetf2) cpu.sp = static_cast<uint16_t>(cpu.sp + 2);
  }
  return false;
}

// Frames in plain RAM that do not wrap at the end of the stack segment are written and
// read in one go; any other goes word by word, each word as the processor moves it.
[[gnu::always_inline]] inline void Machine::push_call_frame(MachineCpu& cpu, bool with_flags) {
  const platform::FarPtr back = kNativeReturnPoint;
  const uint16_t size = with_flags ? 6 : 4;
  const auto top = static_cast<uint16_t>(cpu.sp - size);
  const uint32_t base = linear(cpu.ss, top);
  if (cpu.sp >= size && base + size <= kVideoWindowBegin) [[likely]] {
    uint8_t* frame = &memory_.ram(base);
    put_word(frame, back.offset);
    put_word(frame + 2, back.segment);
    if (with_flags) put_word(frame + 4, cpu.flags);
    cpu.sp = top;
    return;
  }
  push_call_frame_by_words(cpu, with_flags);
}

[[gnu::always_inline]] inline void Machine::pop_return_frame(MachineCpu& cpu, bool with_flags) {
  const uint16_t size = with_flags ? 6 : 4;
  const uint32_t base = linear(cpu.ss, cpu.sp);
  if (cpu.sp <= 0x10000 - size && base + size <= kVideoWindowBegin) [[likely]] {
    const uint8_t* frame = memory_.ram_bytes(base);
    cpu.ip = word_at(frame);
    cpu.cs = word_at(frame + 2);
    if (with_flags) cpu.flags = static_cast<uint16_t>(word_at(frame + 4) | 0x0002);
    cpu.sp = static_cast<uint16_t>(cpu.sp + size);
    return;
  }
  pop_return_frame_by_words(cpu, with_flags);
}

[[gnu::noinline]] void Machine::push_call_frame_by_words(MachineCpu& cpu, bool with_flags) {
  const platform::FarPtr back = kNativeReturnPoint;
  if (with_flags) push_frame_word(cpu, cpu.flags);
  push_frame_word(cpu, back.segment);
  push_frame_word(cpu, back.offset);
}

[[gnu::noinline]] void Machine::pop_return_frame_by_words(MachineCpu& cpu, bool with_flags) {
  cpu.ip = pop_frame_word(cpu);
  cpu.cs = pop_frame_word(cpu);
  if (with_flags) cpu.flags = static_cast<uint16_t>(pop_frame_word(cpu) | 0x0002);
}

void Machine::fault_nested_too_deep(const MachineCpu& cpu) const {
  fault("stack overflow: native routines nested too deep at " + far_text(cpu.cs, cpu.ip));
}

void Machine::fault_no_routine(const MachineCpu& cpu) const {
  fault("no native routine behind the stub at " + far_text(cpu.cs, cpu.ip));
}

void Machine::fault_far_jump_loop(const MachineCpu& cpu) const {
  fault("far jumps loop at " + far_text(cpu.cs, cpu.ip));
}

void Machine::fault_routine_return(const MachineCpu& cpu, platform::FarPtr stub) const {
  fault("the routine at " + far_text(stub.segment, stub.offset) + " returned to " +
        far_text(cpu.cs, cpu.ip) + ", not to its caller");
}

void Machine::fault_call_return(const MachineCpu& cpu, platform::FarPtr target,
                                platform::FarPtr ret, uint16_t ret_sp) const {
  if (linear(cpu.cs, cpu.ip) != kNativeReturnAt) {
    fault("return to " + far_text(cpu.cs, cpu.ip) + " instead of " +
          far_text(ret.segment, ret.offset) + " after calling " +
          far_text(target.segment, target.offset));
  }
  fault("stack pointer " + hex4(cpu.sp) + " instead of " + hex4(ret_sp) + " after calling " +
        far_text(target.segment, target.offset));
}

// Guest time: each instruction costs 1/rate of a second, kPitHz parts of a clock of rate
// parts, added to the parts native accesses add to (native_timing.h), each IN or OUT a
// fixed bus time. At the host's speed a run costs the host time it took.
struct Machine::GuestRunClock final : GuestClock {
  GuestRunClock(Machine& m)
      : machine(m),
        base_clock(m.clock_),
        base_fraction(m.fraction_),
        host_start(std::chrono::steady_clock::now()) {}
  void reached(const GuestCounts& so_far) override {
    const uint64_t rate = machine.config_.cpu_speed;
    uint64_t clock = base_clock + so_far.port_accesses * kGuestPortAccessClocks;
    if (rate == kHostCpuSpeed) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now() - host_start)
                          .count();
      clock += static_cast<uint64_t>(ns) * kPitHz / 1'000'000'000;
    } else {
      const uint64_t total = base_fraction + so_far.instructions * kInstructionParts;
      clock += total / rate;
      machine.fraction_ = total % rate;
    }
    machine.clock_ = std::max(machine.clock_, clock);
  }
  Machine& machine;
  uint64_t base_clock;
  uint64_t base_fraction;
  std::chrono::steady_clock::time_point host_start;
};

uint64_t Machine::guest_budget() const {
  const uint64_t rate = config_.cpu_speed;
  if (rate == kHostCpuSpeed || next_event_ <= clock_) {
    return rate == kHostCpuSpeed ? kGuestMaxSlice : 1;
  }
  // The fewest instructions that reach the next event.
  const uint64_t need = std::min(next_event_ - clock_, kQuietHorizon) * rate - fraction_;
  return std::min((need + kInstructionParts - 1) / kInstructionParts, kGuestMaxSlice);
}

void Machine::charge_guest_instruction() {
  GuestRunClock clock(*this);
  clock.reached({1, 0});
  refresh_attention();
}

// One run of the processor: up to the next device event, a routine stub, an interrupt,
// HLT or a fault.
void Machine::run_guest(MachineCpu& cpu) {
  settle();
  if (cpu.interrupts_enabled() && pic_.has_pending()) {
    take_guest_interrupt(cpu, pic_.acknowledge());
    charge_guest_instruction();
    return;
  }
  GuestRunClock clock(*this);
  const GuestStop stop = processor_->run(cpu, guest_budget(), clock);
  switch (stop.kind) {
    case GuestStopKind::kSliceEnd:
    case GuestStopKind::kStub:
      break;
    case GuestStopKind::kHalt:
      halt(cpu);
      break;
    case GuestStopKind::kInterrupt:
      take_guest_interrupt(cpu, stop.vector);
      break;
    case GuestStopKind::kInvalidOpcode:
      // As on a 286 and later: INT 6, with CS:IP at the instruction. The BIOS's own
      // handler stops the machine.
      take_guest_interrupt(cpu, kInvalidOpcodeVector);
      break;
    case GuestStopKind::kTooLong:
      fault("an instruction longer than 15 bytes at " + far_text(cpu.cs, cpu.ip));
    case GuestStopKind::kProtection:
      fault("general protection fault at " + far_text(cpu.cs, cpu.ip));
    case GuestStopKind::kOutsideMemory:
      fault(
          "code or data the processor cannot reach (the video window's code, or past the "
          "address space) at " +
          far_text(cpu.cs, cpu.ip));
    case GuestStopKind::kIntoNothing:
      fault("control ran into empty memory at " + far_text(cpu.cs, cpu.ip));
  }
  if (clock_ >= next_event_) service_events(cpu);
  refresh_attention();  // the run moved clock_
}

// HLT: the processor sleeps until the next interrupt, so virtual time jumps to the next
// device event and the host's CPU is not burned.
void Machine::halt(MachineCpu& cpu) {
  if (!cpu.interrupts_enabled()) {
    fault("the processor halted with interrupts disabled at " + far_text(cpu.cs, cpu.ip));
  }
  schedule_next_event();
  jump_to(next_event_);
}

// An interrupt taken by guest code, as the processor takes it: a hardware interrupt between
// two instructions, INT n, or an exception.
void Machine::take_guest_interrupt(MachineCpu& cpu, uint8_t vector) {
  push_frame_word(cpu, cpu.flags);
  push_frame_word(cpu, cpu.cs);
  push_frame_word(cpu, cpu.ip);
  cpu.set_flag(platform::kInterruptFlag, false);
  cpu.set_flag(platform::kTrapFlag, false);
  cpu.ip = memory_.peek16(vector * 4u);
  cpu.cs = memory_.peek16(vector * 4u + 2);
}

// The callee returns to the native return point, which ends the execution loop; the
// caller then goes on where it was.
template <bool kPushFlags, bool kAsInterrupt>
[[gnu::always_inline]] inline void Machine::enter(MachineCpu& cpu, platform::FarPtr target) {
  const platform::FarPtr ret{cpu.cs, cpu.ip};
  const uint16_t ret_sp = cpu.sp;
  push_call_frame(cpu, kPushFlags);
  if (kAsInterrupt) {
    cpu.set_flag(platform::kInterruptFlag, false);
    cpu.set_flag(platform::kTrapFlag, false);
  }
  cpu.cs = target.segment;
  cpu.ip = target.offset;
  run_until_return(cpu);
  if (linear(cpu.cs, cpu.ip) != kNativeReturnAt || cpu.sp != ret_sp) [[unlikely]] {
    fault_call_return(cpu, target, ret, ret_sp);
  }
  cpu.cs = ret.segment;
  cpu.ip = ret.offset;
}

void Machine::software_interrupt(MachineCpu& cpu, uint8_t vector) {
  // The vector table lies in plain RAM.
  const uint8_t* entry = memory_.ram_bytes(vector * 4u);
  enter<true, true>(cpu, {word_at(entry + 2), word_at(entry)});
}

void Machine::call_handler(MachineCpu& cpu, platform::FarPtr target, bool push_flags) {
  if (push_flags) {
    enter<true, false>(cpu, target);
  } else {
    enter<false, false>(cpu, target);
  }
}

}  // namespace machine
