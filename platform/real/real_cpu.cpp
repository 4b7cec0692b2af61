/*
 * Carries out Cpu operations on the machine itself: memory through the inline accesses, and calls
 * through the one assembler door, real_far_call, which gets the register file, a packed address
 * and the kind of call. Requests to end a routine differently are only recorded in the RealCpu;
 * real_dispatch acts on them after the routine returns. The interrupt flag lives both in the
 * processor and in the register file, so cli and sti change both.
 */
#include "platform/real/real_cpu.h"

#include "platform/real/real_frame.h"
#include "platform/real/real_runtime.h"

namespace platform {

using real::RealCpu;

namespace {
uint16_t live_flags() {
  uint16_t f;
  asm volatile("pushfw\n\tpopw %w0" : "=r"(f));
  return f;
}

// Puts back the whole flags word, so a section entered with interrupts off leaves them off.
void set_live_flags(uint16_t f) {
  asm volatile("pushw %w0\n\tpopfw" : : "r"(f) : "cc", "memory");
}

uint32_t packed(FarPtr p) {
  return p.offset | (uint32_t{p.segment} << 16);
}

template <typename T>
T apply(AtomicOp op, T value, T operand) {
  switch (op) {
    case AtomicOp::kOr:
      return static_cast<T>(value | operand);
    case AtomicOp::kAnd:
      return static_cast<T>(value & operand);
    case AtomicOp::kXor:
      return static_cast<T>(value ^ operand);
    case AtomicOp::kInc:
      return static_cast<T>(value + 1);
  }
  return value;
}
}  // namespace

void Cpu::read_block(uint16_t seg, uint16_t off, std::span<uint8_t> out) {
  for (uint8_t& b : out) b = read8(seg, off++);
}

void Cpu::write_block(uint16_t seg, uint16_t off, std::span<const uint8_t> in) {
  for (uint8_t b : in) write8(seg, off++, b);
}

// Copies upwards byte by byte, so an overlapping destination above the source would read bytes
// already overwritten. Offsets wrap within their segments.
void Cpu::move_block(FarPtr from, FarPtr to, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    write8(to.segment, static_cast<uint16_t>(to.offset + i),
           read8(from.segment, static_cast<uint16_t>(from.offset + i)));
  }
}

// Returns the value from before the operation. Interrupts stay off between read and write, so no
// handler can change the byte in between; kInc wraps from 0xFF to 0.
uint8_t Cpu::atomic8(uint16_t seg, uint16_t off, AtomicOp op, uint8_t operand) {
  const uint16_t saved = live_flags();
  asm volatile("cli" ::: "memory");
  const uint8_t old = read8(seg, off);
  write8(seg, off, apply(op, old, operand));
  set_live_flags(saved);
  return old;
}

uint16_t Cpu::atomic16(uint16_t seg, uint16_t off, AtomicOp op, uint16_t operand) {
  const uint16_t saved = live_flags();
  asm volatile("cli" ::: "memory");
  const uint16_t old = read16(seg, off);
  write16(seg, off, apply(op, old, operand));
  set_live_flags(saved);
  return old;
}

// Returns the last value read, whether or not the condition was met, so a caller must test it
// again to notice a timeout. With a limit of 0 the port is not read and the result is 0xFF.
uint8_t Cpu::poll_in8(uint16_t port, uint8_t bits, PollUntil until, int limit) {
  uint8_t value = 0xFF;
  for (int i = 0; i < limit; ++i) {
    value = in8(port);
    if (poll_satisfied(value, bits, until)) break;
  }
  return value;
}

void Cpu::interrupt(uint8_t vector) {
  // The vector table starts at 0:0 with four bytes per vector: 0x21 is read from offset 0x84.
  const FarPtr handler = read_far(0, static_cast<uint16_t>(4 * vector));
  real_far_call(this, packed(handler), REAL_CALL_INTERRUPT);
}

void Cpu::call_interrupt_handler(FarPtr handler) {
  real_far_call(this, packed(handler), REAL_CALL_HANDLER);
}

void Cpu::call_far(FarPtr target) {
  real_far_call(this, packed(target), REAL_CALL_FAR);
}

// Returns to the routine, which still has to return itself; a later request replaces this one.
void Cpu::jump_far_on_return(FarPtr target) {
  // Every Cpu of a program built for DOS is the RealCpu its routine's entry made.
  auto& self = static_cast<RealCpu&>(*this);
  self.exit_ = RealCpu::Exit::kJump;
  self.jump_target_ = target;
}

void Cpu::return_far_on_return(uint16_t pop_bytes) {
  // The entry's exit knows RETF and RETF 2, the returns a handler needs.
  if (pop_bytes != 0 && pop_bytes != 2) real::real_halt();
  static_cast<RealCpu&>(*this).exit_ =
      pop_bytes == 0 ? RealCpu::Exit::kRetf : RealCpu::Exit::kRetf2;
}

void Cpu::cli() {
  asm volatile("cli" ::: "memory");
  set_flag(kInterruptFlag, false);
}

void Cpu::sti() {
  set_flag(kInterruptFlag, true);
  asm volatile("sti" ::: "memory");
}

void Cpu::restore_interrupt_flag(uint16_t saved) {
  if ((saved & kInterruptFlag) != 0) {
    sti();
  } else {
    cli();
  }
}

}  // namespace platform
