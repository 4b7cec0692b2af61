// The CPU context of the virtual PC: registers plus the platform operations, each
// memory or port access costing virtual time and offering an interrupt point.
#pragma once

#include <array>

#include "machine/machine.h"
#include "platform/cpu.h"

namespace machine {

class MachineCpu final : public platform::Cpu {
 public:
  explicit MachineCpu(Machine& machine) : machine_(&machine) {}
  MachineCpu(const MachineCpu& other) = default;
  MachineCpu& operator=(const MachineCpu& other) = default;

  Machine& machine() const { return *machine_; }

  // The byte, word and port accesses are defined below, in this header: the machine's
  // own firmware reaches them through MachineCpu (a final class), inlined, on every
  // character it prints.
  uint8_t read8(uint16_t seg, uint16_t off) override;
  uint16_t read16(uint16_t seg, uint16_t off) override;
  void write8(uint16_t seg, uint16_t off, uint8_t value) override;
  void write16(uint16_t seg, uint16_t off, uint16_t value) override;
  void read_block(uint16_t seg, uint16_t off, std::span<uint8_t> out) override;
  void write_block(uint16_t seg, uint16_t off, std::span<const uint8_t> in) override;
  void move_block(platform::FarPtr from, platform::FarPtr to, uint16_t count) override;
  uint8_t atomic8(uint16_t seg, uint16_t off, platform::AtomicOp op, uint8_t operand) override;
  uint16_t atomic16(uint16_t seg, uint16_t off, platform::AtomicOp op, uint16_t operand) override;

  uint8_t in8(uint16_t port) override;
  uint16_t in16(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  void out16(uint16_t port, uint16_t value) override;
  uint8_t poll_in8(uint16_t port, uint8_t bits, platform::PollUntil until, int limit) override;

  void interrupt(uint8_t vector) override;
  void call_interrupt_handler(platform::FarPtr handler) override;
  void call_far(platform::FarPtr target) override;
  void jump_far_on_return(platform::FarPtr target) override;
  void return_far_on_return(uint16_t pop_bytes) override;
  // Interrupts are taken only at accesses, so the flag in the registers is the processor's.
  void cli() override { set_flag(platform::kInterruptFlag, false); }
  void sti() override;
  void restore_interrupt_flag(uint16_t saved) override {
    set_flag(platform::kInterruptFlag, (saved & platform::kInterruptFlag) != 0);
  }

  // How the routine now running asked to end (consumed by Machine::execute): with its
  // stub's own return, a far jump, or RETF n. Eight bytes, copied whole: every native
  // trip saves, clears and restores one.
  struct Continuation {
    enum class Kind : uint8_t { kStubReturn, kJump, kRetfPop };
    Kind kind = Kind::kStubReturn;
    uint8_t unused = 0;  // no padding: clearing one is a single store
    uint16_t retf_pop = 0;
    platform::FarPtr jump{};
  };
  Continuation& continuation() { return continuation_; }

  // What a 386 holds beyond the 8086 registers: guest code keeps it across native
  // routines, which neither see nor change it.
  struct Extended {
    std::array<uint16_t, 8> high{};  // upper words of EAX, EBX, ECX, EDX, ESI, EDI, EBP, ESP
    uint16_t fs = 0;
    uint16_t gs = 0;
  };
  Extended& extended() { return extended_; }
  const Extended& extended() const { return extended_; }

 private:
  // The ways out of line of the accesses above; each charges and offers the interrupt
  // point as the short way does.
  uint8_t read8_slow(uint16_t seg, uint16_t off);
  uint16_t read16_slow(uint16_t seg, uint16_t off);
  void write8_slow(uint16_t seg, uint16_t off, uint8_t value);
  void write16_slow(uint16_t seg, uint16_t off, uint16_t value);
  // The interrupt point of an access that found it must act; returns `value` unchanged.
  [[gnu::cold]] uint16_t attend_returning(uint16_t value);
  [[gnu::cold]] void attend_machine();

  Machine* machine_;
  Continuation continuation_;
  Extended extended_;
};

// The machine behind a context that a machine routine receives.
Machine& machine_of(platform::Cpu& cpu);

// The context a machine routine receives, as what it is: every Cpu the machine hands out
// is a MachineCpu.
inline MachineCpu& machine_cpu(platform::Cpu& cpu) {
  return static_cast<MachineCpu&>(cpu);
}

// The frames of INT, IRET and far calls between native code and the stack, defined here
// because every software interrupt pushes and pops three of them.
inline void Machine::push_frame_word(MachineCpu& cpu, uint16_t value) {
  cpu.sp = static_cast<uint16_t>(cpu.sp - 2);
  if (cpu.sp != 0xFFFF) {
    memory_.write16(linear(cpu.ss, cpu.sp), value);
    return;
  }
  memory_.write(linear(cpu.ss, cpu.sp), static_cast<uint8_t>(value));
  memory_.write(linear(cpu.ss, 0), static_cast<uint8_t>(value >> 8));
}

inline uint16_t Machine::pop_frame_word(MachineCpu& cpu) {
  const uint16_t v = cpu.sp != 0xFFFF
                         ? memory_.read16(linear(cpu.ss, cpu.sp))
                         : static_cast<uint16_t>(memory_.read(linear(cpu.ss, cpu.sp)) |
                                                 (memory_.read(linear(cpu.ss, 0)) << 8));
  cpu.sp = static_cast<uint16_t>(cpu.sp + 2);
  return v;
}

// The accesses that lie in plain RAM (ROM too, for byte reads) take the short way here;
// the video window, a word at offset FFFFh and an interrupt point that must act leave it
// for calls out of line, so the short way keeps nothing across a call.
inline uint8_t MachineCpu::read8(uint16_t seg, uint16_t off) {
  const uint32_t at = linear(seg, off);
  if (at - kVideoWindowBegin >= kVideoWindowEnd - kVideoWindowBegin) [[likely]] {
    const uint8_t v = *machine_->memory().ram_bytes(at);
    if (machine_->charge_access()) [[unlikely]]
      return attend_returning(v);
    return v;
  }
  return read8_slow(seg, off);
}

inline uint16_t MachineCpu::read16(uint16_t seg, uint16_t off) {
  const uint32_t at = linear(seg, off);
  if (off != 0xFFFF && at + 1 < kVideoWindowBegin) [[likely]] {
    const uint8_t* bytes = machine_->memory().ram_bytes(at);
    const auto v = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    if (machine_->charge_access()) [[unlikely]]
      return attend_returning(v);
    return v;
  }
  return read16_slow(seg, off);
}

inline void MachineCpu::write8(uint16_t seg, uint16_t off, uint8_t value) {
  const uint32_t at = linear(seg, off);
  if (at < kVideoWindowBegin) [[likely]] {
    machine_->memory().ram(at) = value;
    if (machine_->charge_access()) [[unlikely]]
      attend_machine();
    return;
  }
  write8_slow(seg, off, value);
}

inline void MachineCpu::write16(uint16_t seg, uint16_t off, uint16_t value) {
  const uint32_t at = linear(seg, off);
  if (off != 0xFFFF && at + 1 < kVideoWindowBegin) [[likely]] {
    uint8_t* bytes = &machine_->memory().ram(at);
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    if (machine_->charge_access()) [[unlikely]]
      attend_machine();
    return;
  }
  write16_slow(seg, off, value);
}

inline uint8_t MachineCpu::in8(uint16_t port) {
  const uint8_t v = machine_->io().in(port);
  machine_->charge(*this, kAccessClocks);
  return v;
}

inline void MachineCpu::out8(uint16_t port, uint8_t value) {
  machine_->io().out(port, value);
  machine_->charge(*this, kAccessClocks);
}

inline void MachineCpu::out16(uint16_t port, uint16_t value) {
  // OUT DX,AX: low byte to the port, high byte to the next one (index/data pairs).
  machine_->io().out(port, static_cast<uint8_t>(value));
  machine_->io().out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  machine_->charge(*this, kAccessClocks);
}

}  // namespace machine
