// The CPU context of the virtual PC: registers plus the platform operations, each
// memory or port access costing virtual time and offering an interrupt point.
#pragma once

#include <array>
#include <optional>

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
  void sti() override;

  // How the routine now running asked to end (consumed by Machine::execute).
  struct Continuation {
    std::optional<platform::FarPtr> jump;
    std::optional<uint16_t> retf_pop;
  };
  Continuation& continuation() { return continuation_; }

  // What a 386 holds beyond the 8086 registers: guest code keeps it across native
  // routines, which neither see nor change it.
  struct Extended {
    std::array<uint16_t, 7> high{};  // upper words of EAX, EBX, ECX, EDX, ESI, EDI, EBP
    uint16_t fs = 0;
    uint16_t gs = 0;
  };
  Extended& extended() { return extended_; }
  const Extended& extended() const { return extended_; }

 private:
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

inline uint8_t MachineCpu::read8(uint16_t seg, uint16_t off) {
  const uint8_t v = machine_->memory().read(linear(seg, off));
  machine_->charge(*this, kAccessClocks);
  return v;
}

inline uint16_t MachineCpu::read16(uint16_t seg, uint16_t off) {
  Memory& m = machine_->memory();
  // The high byte of a word at offset FFFFh comes from offset 0 of the same segment.
  const uint16_t v =
      off != 0xFFFF
          ? m.read16(linear(seg, off))
          : static_cast<uint16_t>(m.read(linear(seg, off)) | (m.read(linear(seg, 0)) << 8));
  machine_->charge(*this, kAccessClocks);
  return v;
}

inline void MachineCpu::write8(uint16_t seg, uint16_t off, uint8_t value) {
  machine_->memory().write(linear(seg, off), value);
  machine_->charge(*this, kAccessClocks);
}

inline void MachineCpu::write16(uint16_t seg, uint16_t off, uint16_t value) {
  Memory& m = machine_->memory();
  if (off != 0xFFFF) {
    m.write16(linear(seg, off), value);
  } else {
    m.write(linear(seg, off), static_cast<uint8_t>(value));
    m.write(linear(seg, 0), static_cast<uint8_t>(value >> 8));
  }
  machine_->charge(*this, kAccessClocks);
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
