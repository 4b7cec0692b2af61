#include "platform/real/real_cpu.h"

#include "platform/real/real_frame.h"
#include "platform/real/real_runtime.h"

namespace platform::real {

namespace {
uint16_t live_flags() {
  uint16_t f;
  asm volatile("pushfw\n\tpopw %w0" : "=r"(f));
  return f;
}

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

// FS addresses the far segment: the compiled code never uses it, so DS, ES and SS stay
// the program's own.
uint8_t RealCpu::read8(uint16_t seg, uint16_t off) {
  uint8_t v;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(v)
               : "r"(seg), "r"(uint32_t{off})
               : "memory");
  return v;
}

uint16_t RealCpu::read16(uint16_t seg, uint16_t off) {
  uint16_t v;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %w0"
               : "=r"(v)
               : "r"(seg), "r"(uint32_t{off})
               : "memory");
  return v;
}

void RealCpu::write8(uint16_t seg, uint16_t off, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
               :
               : "r"(seg), "r"(uint32_t{off}), "q"(value)
               : "memory");
}

void RealCpu::write16(uint16_t seg, uint16_t off, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
               :
               : "r"(seg), "r"(uint32_t{off}), "r"(value)
               : "memory");
}

void RealCpu::read_block(uint16_t seg, uint16_t off, std::span<uint8_t> out) {
  for (uint8_t& b : out) b = read8(seg, off++);
}

void RealCpu::write_block(uint16_t seg, uint16_t off, std::span<const uint8_t> in) {
  for (uint8_t b : in) write8(seg, off++, b);
}

void RealCpu::move_block(FarPtr from, FarPtr to, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    write8(to.segment, static_cast<uint16_t>(to.offset + i),
           read8(from.segment, static_cast<uint16_t>(from.offset + i)));
  }
}

uint8_t RealCpu::atomic8(uint16_t seg, uint16_t off, AtomicOp op, uint8_t operand) {
  const uint16_t saved = live_flags();
  asm volatile("cli" ::: "memory");
  const uint8_t old = read8(seg, off);
  write8(seg, off, apply(op, old, operand));
  set_live_flags(saved);
  return old;
}

uint16_t RealCpu::atomic16(uint16_t seg, uint16_t off, AtomicOp op, uint16_t operand) {
  const uint16_t saved = live_flags();
  asm volatile("cli" ::: "memory");
  const uint16_t old = read16(seg, off);
  write16(seg, off, apply(op, old, operand));
  set_live_flags(saved);
  return old;
}

uint8_t RealCpu::in8(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "d"(port));
  return v;
}

uint16_t RealCpu::in16(uint16_t port) {
  uint16_t v;
  asm volatile("inw %w1, %w0" : "=a"(v) : "d"(port));
  return v;
}

void RealCpu::out8(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "d"(port));
}

void RealCpu::out16(uint16_t port, uint16_t value) {
  asm volatile("outw %w0, %w1" : : "a"(value), "d"(port));
}

uint8_t RealCpu::poll_in8(uint16_t port, uint8_t bits, PollUntil until, int limit) {
  uint8_t value = 0xFF;
  for (int i = 0; i < limit; ++i) {
    value = in8(port);
    if (poll_satisfied(value, bits, until)) break;
  }
  return value;
}

void RealCpu::interrupt(uint8_t vector) {
  const FarPtr handler = read_far(0, static_cast<uint16_t>(4 * vector));
  real_far_call(this, packed(handler), REAL_CALL_INTERRUPT);
}

void RealCpu::call_interrupt_handler(FarPtr handler) {
  real_far_call(this, packed(handler), REAL_CALL_HANDLER);
}

void RealCpu::call_far(FarPtr target) {
  real_far_call(this, packed(target), REAL_CALL_FAR);
}

void RealCpu::jump_far_on_return(FarPtr target) {
  exit_ = Exit::kJump;
  jump_target_ = target;
}

void RealCpu::return_far_on_return(uint16_t pop_bytes) {
  // The entry's exit knows RETF and RETF 2, the returns a handler needs.
  if (pop_bytes != 0 && pop_bytes != 2) real_halt();
  exit_ = pop_bytes == 0 ? Exit::kRetf : Exit::kRetf2;
}

void RealCpu::cli() {
  asm volatile("cli" ::: "memory");
  set_flag(kInterruptFlag, false);
}

void RealCpu::sti() {
  set_flag(kInterruptFlag, true);
  asm volatile("sti" ::: "memory");
}

void RealCpu::restore_interrupt_flag(uint16_t saved) {
  if ((saved & kInterruptFlag) != 0) {
    sti();
  } else {
    cli();
  }
}

}  // namespace platform::real
