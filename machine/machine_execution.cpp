// Where native routines and guest code meet: the execution loop, calls into code from
// native routines, and the processor runs for guest code between them.
#include <algorithm>
#include <array>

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
    if (machine_.depth_ >= kMaxNativeDepth) {
      machine_.fault("stack overflow: native routines nested too deep at " +
                     far_text(cpu.cs, cpu.ip));
    }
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

template <std::size_t N>
std::array<uint8_t, N> peek_bytes(const Memory& memory, uint32_t at) {
  std::array<uint8_t, N> bytes{};
  memory.peek_block(at, bytes);
  return bytes;
}

// The routine stub at `at`, if there is one. This runs for every routine call, so the
// bytes are read where they lie: copying them out first costs more than the decoding.
bool stub_at(const Memory& memory, uint32_t at, platform::DecodedStub& out) {
  if (const uint8_t* bytes = memory.plain_bytes(at, platform::kMaxStubSize)) {
    return platform::decode_routine_stub_in_place([bytes](std::size_t i) { return bytes[i]; }, out);
  }
  return platform::decode_routine_stub_in_place(
      [&memory, at](std::size_t i) { return memory.peek(at + static_cast<uint32_t>(i)); }, out);
}
}  // namespace

uint64_t Machine::guest_instructions() const {
  return processor_->instructions_executed();
}

void Machine::execute(MachineCpu& cpu) {
  DepthGuard guard(*this, cpu);
  // A continuation requested by the routine that called us belongs to it, not to us.
  MachineCpu::Continuation outer = cpu.continuation();
  cpu.continuation() = {};
  const platform::FarPtr back = kNativeReturnPoint;
  const uint32_t back_at = linear(back.segment, back.offset);
  // Until guest code runs, every return must come back to the caller; guest code's own
  // calls and returns may lead anywhere.
  bool guest_ran = false;
  for (int hops = 0;;) {
    const uint32_t at = linear(cpu.cs, cpu.ip);
    if (at == back_at) break;
    if (platform::DecodedStub stub; stub_at(memory_, at, stub)) {
      const uint16_t stub_cs = cpu.cs;
      const uint16_t stub_ip = cpu.ip;
      if (run_stub(cpu, stub)) {
        if (!guest_ran && ++hops > kMaxNativeFarJumps) {
          fault("far jumps loop at " + far_text(cpu.cs, cpu.ip));
        }
      } else if (!guest_ran && linear(cpu.cs, cpu.ip) != back_at) {
        fault("the routine at " + far_text(stub_cs, stub_ip) + " returned to " +
              far_text(cpu.cs, cpu.ip) + ", not to its caller");
      }
      continue;
    }
    if (!guest_ran) {
      const auto marker = peek_bytes<platform::kEntryMarkerSize>(memory_, at);
      if (auto id = platform::decode_entry_marker(marker)) {
        const platform::NativeProgram* p = programs_[*id];
        if (!p || p->routines.empty() || !p->routines[0]) {
          fault("unknown native program #" + std::to_string(*id) + " at " +
                far_text(cpu.cs, cpu.ip));
        }
        p->routines[0](cpu);
        break;  // a program that returns from its entry has ended; its exec handles that
      }
    }
    guest_ran = true;
    run_guest(cpu);
  }
  cpu.continuation() = outer;
}

bool Machine::run_stub(MachineCpu& cpu, const platform::DecodedStub& stub) {
  const platform::NativeProgram* p = programs_[stub.program];
  if (!p || stub.routine >= p->routines.size() || !p->routines[stub.routine]) {
    fault("no native routine behind the stub at " + far_text(cpu.cs, cpu.ip));
  }
  charge(cpu, kAccessClocks);
  p->routines[stub.routine](cpu);
  MachineCpu::Continuation c = cpu.continuation();
  cpu.continuation() = {};
  if (c.jump) {
    cpu.cs = c.jump->segment;
    cpu.ip = c.jump->offset;
    return true;
  }
  cpu.ip = pop_frame_word(cpu);
  cpu.cs = pop_frame_word(cpu);
  if (c.retf_pop) {
    cpu.sp = static_cast<uint16_t>(cpu.sp + *c.retf_pop);
  } else if (stub.ret == platform::StubReturn::kIret) {
    cpu.flags = static_cast<uint16_t>(pop_frame_word(cpu) | 0x0002);
  } else if (stub.ret == platform::StubReturn::kRetf2) {
    cpu.sp = static_cast<uint16_t>(cpu.sp + 2);
  }
  return false;
}

// One run of the processor: up to the next device event, a routine stub, HLT or a fault.
void Machine::run_guest(MachineCpu& cpu) {
  if (cpu.interrupts_enabled() && pic_.has_pending()) {
    take_guest_interrupt(cpu, pic_.acknowledge());
    return;
  }
  uint64_t budget = 1;
  if (next_event_ > clock_) {
    budget = (next_event_ - clock_ + kGuestInstructionClocks - 1) / kGuestInstructionClocks;
  }
  const GuestStop stop = processor_->run(cpu, std::min(budget, kGuestMaxSlice), clock_);
  switch (stop.kind) {
    case GuestStopKind::kSliceEnd:
    case GuestStopKind::kStub:
      break;
    case GuestStopKind::kHalt:
      halt(cpu);
      break;
    case GuestStopKind::kInvalidOpcode:
      fault("invalid opcode at " + far_text(cpu.cs, cpu.ip));
    case GuestStopKind::kTooLong:
      fault("an instruction longer than 15 bytes at " + far_text(cpu.cs, cpu.ip));
    case GuestStopKind::kIntoNothing:
      fault("control ran into empty memory at " + far_text(cpu.cs, cpu.ip));
    case GuestStopKind::kDivideOverflow:
      // The divide error the interpreter could not raise itself, CS:IP at the division.
      take_guest_interrupt(cpu, 0x00);
      break;
  }
  if (clock_ >= next_event_) service_events(cpu);
}

// HLT: the processor sleeps until the next interrupt, so virtual time jumps to the next
// device event and the host's CPU is not burned.
void Machine::halt(MachineCpu& cpu) {
  if (!cpu.interrupts_enabled()) {
    fault("the processor halted with interrupts disabled at " + far_text(cpu.cs, cpu.ip));
  }
  schedule_next_event();
  clock_ = std::max(clock_, next_event_);
}

// A hardware interrupt taken between two guest instructions, as the processor takes it.
void Machine::take_guest_interrupt(MachineCpu& cpu, uint8_t vector) {
  push_frame_word(cpu, cpu.flags);
  push_frame_word(cpu, cpu.cs);
  push_frame_word(cpu, cpu.ip);
  cpu.set_flag(platform::kInterruptFlag, false);
  cpu.set_flag(platform::kTrapFlag, false);
  cpu.ip = memory_.peek16(vector * 4u);
  cpu.cs = memory_.peek16(vector * 4u + 2);
  clock_ += kGuestInstructionClocks;
}

void Machine::software_interrupt(MachineCpu& cpu, uint8_t vector) {
  platform::FarPtr target{memory_.peek16(vector * 4u + 2), memory_.peek16(vector * 4u)};
  enter(cpu, target, true, true);
}

void Machine::call_handler(MachineCpu& cpu, platform::FarPtr target, bool push_flags) {
  enter(cpu, target, push_flags, false);
}

// The callee returns to the native return point, which ends the execution loop; the
// caller then goes on where it was.
void Machine::enter(MachineCpu& cpu, platform::FarPtr target, bool push_flags, bool as_interrupt) {
  const uint16_t ret_cs = cpu.cs;
  const uint16_t ret_ip = cpu.ip;
  const uint16_t ret_sp = cpu.sp;
  const platform::FarPtr back = kNativeReturnPoint;
  if (push_flags) push_frame_word(cpu, cpu.flags);
  if (as_interrupt) {
    cpu.set_flag(platform::kInterruptFlag, false);
    cpu.set_flag(platform::kTrapFlag, false);
  }
  push_frame_word(cpu, back.segment);
  push_frame_word(cpu, back.offset);
  cpu.cs = target.segment;
  cpu.ip = target.offset;
  execute(cpu);
  if (linear(cpu.cs, cpu.ip) != linear(back.segment, back.offset)) {
    fault("return to " + far_text(cpu.cs, cpu.ip) + " instead of " + far_text(ret_cs, ret_ip) +
          " after calling " + far_text(target.segment, target.offset));
  }
  if (cpu.sp != ret_sp) {
    fault("stack pointer " + hex4(cpu.sp) + " instead of " + hex4(ret_sp) + " after calling " +
          far_text(target.segment, target.offset));
  }
  cpu.cs = ret_cs;
  cpu.ip = ret_ip;
}

}  // namespace machine
