/*
 * Carries out the memory and port operations that the inline short ways leave over, and hands
 * calls, interrupts and polls on to Machine. The memory operations and the word port read share
 * one order: settle() brings the clock up to date, the access is made, then charge() adds its time
 * and may run an interrupt handler. Since that handler can change memory and registers, the access
 * must be complete and its result held in a local before the charge. The two requests about how a
 * routine ends only fill continuation_, which Machine acts on after the routine returns.
 */
#include "machine/machine_cpu.h"

#include <algorithm>

#include "machine/machine.h"

namespace machine {

namespace {
uint16_t next(uint16_t off) {
  return static_cast<uint16_t>(off + 1);
}
}  // namespace

Machine& machine_of(platform::Cpu& cpu) {
  return static_cast<MachineCpu&>(cpu).machine();
}

uint16_t MachineCpu::attend_returning(uint16_t value) {
  machine_->attend(*this);
  return value;
}

void MachineCpu::attend_machine() {
  machine_->attend(*this);
}

uint8_t MachineCpu::read8_slow(uint16_t seg, uint16_t off) {
  machine_->settle();  // devices behind the access read the clock
  const uint8_t v = machine_->memory().read(linear(seg, off));
  machine_->charge(*this, kMemoryAccessTime);
  return v;
}

uint16_t MachineCpu::read16_slow(uint16_t seg, uint16_t off) {
  machine_->settle();
  Memory& m = machine_->memory();
  // The high byte of a word at offset FFFFh comes from offset 0 of the same segment.
  const uint16_t v =
      off != 0xFFFF
          ? m.read16(linear(seg, off))
          : static_cast<uint16_t>(m.read(linear(seg, off)) | (m.read(linear(seg, 0)) << 8));
  machine_->charge(*this, kMemoryAccessTime);
  return v;
}

void MachineCpu::write8_slow(uint16_t seg, uint16_t off, uint8_t value) {
  machine_->settle();
  machine_->memory().write(linear(seg, off), value);
  machine_->charge(*this, kMemoryAccessTime);
}

void MachineCpu::write16_slow(uint16_t seg, uint16_t off, uint16_t value) {
  machine_->settle();
  Memory& m = machine_->memory();
  if (off != 0xFFFF) {
    m.write16(linear(seg, off), value);
  } else {
    m.write(linear(seg, off), static_cast<uint8_t>(value));
    m.write(linear(seg, 0), static_cast<uint8_t>(value >> 8));
  }
  machine_->charge(*this, kMemoryAccessTime);
}

namespace {
// Bytes from `off` to the end of its segment: an offset wraps to 0 there, as the
// string instructions' SI and DI do.
uint32_t room_in_segment(uint16_t off) {
  return 0x10000u - off;
}
}  // namespace

// Copies in runs that stop at the segment's end: 5 bytes from FFFEh are 2 bytes there, then 3 from
// offset 0. The one charge at the end means no interrupt is taken inside the block.
void MachineCpu::read_block(uint16_t seg, uint16_t off, std::span<uint8_t> out) {
  machine_->settle();
  Memory& m = machine_->memory();
  std::size_t done = 0;
  while (done < out.size()) {
    const auto o = static_cast<uint16_t>(off + done);
    const std::size_t n = std::min<std::size_t>(out.size() - done, room_in_segment(o));
    m.read_block(linear(seg, o), out.subspan(done, n));
    done += n;
  }
  // One access per word, an odd byte counting as a word, plus one more: 5 bytes cost 4 accesses,
  // and an empty block still costs 1.
  machine_->charge(*this, kMemoryAccessTime * ((out.size() + 1) / 2 + 1));
}

void MachineCpu::write_block(uint16_t seg, uint16_t off, std::span<const uint8_t> in) {
  machine_->settle();
  Memory& m = machine_->memory();
  std::size_t done = 0;
  while (done < in.size()) {
    const auto o = static_cast<uint16_t>(off + done);
    const std::size_t n = std::min<std::size_t>(in.size() - done, room_in_segment(o));
    m.write_block(linear(seg, o), in.subspan(done, n));
    done += n;
  }
  machine_->charge(*this, kMemoryAccessTime * ((in.size() + 1) / 2 + 1));
}

void MachineCpu::move_block(platform::FarPtr from, platform::FarPtr to, uint16_t count) {
  machine_->settle();
  Memory& m = machine_->memory();
  uint32_t done = 0;
  while (done < count) {  // forward, byte by byte in effect, like REP MOVSB
    const auto s = static_cast<uint16_t>(from.offset + done);
    const auto d = static_cast<uint16_t>(to.offset + done);
    // Each run ends where source or target wraps first. With 32 bytes from FFF0h to FFF8h the runs
    // are 8, 8 and 16 bytes.
    const uint32_t n = std::min({count - done, room_in_segment(s), room_in_segment(d)});
    m.move(linear(from.segment, s), linear(to.segment, d), n);
    done += n;
  }
  machine_->charge(*this, kMemoryAccessTime * ((count + 1u) / 2 + 1));
}

namespace {
// The casts cut the promoted int back to T, so kInc takes FFh to 0 for a byte; kInc ignores the
// operand.
template <typename T>
T apply(platform::AtomicOp op, T value, T operand) {
  switch (op) {
    case platform::AtomicOp::kOr:
      return static_cast<T>(value | operand);
    case platform::AtomicOp::kAnd:
      return static_cast<T>(value & operand);
    case platform::AtomicOp::kXor:
      return static_cast<T>(value ^ operand);
    case platform::AtomicOp::kInc:
      return static_cast<T>(value + 1);
  }
  return value;
}
}  // namespace

uint8_t MachineCpu::atomic8(uint16_t seg, uint16_t off, platform::AtomicOp op, uint8_t operand) {
  machine_->settle();
  Memory& m = machine_->memory();
  uint32_t a = linear(seg, off);
  uint8_t before = m.read(a);
  m.write(a, apply<uint8_t>(op, before, operand));
  machine_->charge(*this, kMemoryAccessTime * 2);  // the interrupt point comes after the write
  return before;
}

uint16_t MachineCpu::atomic16(uint16_t seg, uint16_t off, platform::AtomicOp op, uint16_t operand) {
  machine_->settle();
  Memory& m = machine_->memory();
  uint32_t lo = linear(seg, off);
  // The high byte's offset wraps within the segment, so a word at FFFFh has its high byte at
  // offset 0.
  uint32_t hi = linear(seg, next(off));
  uint16_t before = static_cast<uint16_t>(m.read(lo) | (m.read(hi) << 8));
  uint16_t after = apply<uint16_t>(op, before, operand);
  m.write(lo, static_cast<uint8_t>(after));
  m.write(hi, static_cast<uint8_t>(after >> 8));
  machine_->charge(*this, kMemoryAccessTime * 2);
  return before;
}

uint16_t MachineCpu::in16(uint16_t port) {
  machine_->settle();
  uint8_t lo = machine_->io().in(port);
  uint8_t hi = machine_->io().in(static_cast<uint16_t>(port + 1));
  // Both byte reads are charged as one port access, so no interrupt comes between the halves.
  machine_->charge(*this, kPortAccessTime);
  return static_cast<uint16_t>(lo | (hi << 8));
}

uint8_t MachineCpu::poll_in8(uint16_t port, uint8_t bits, platform::PollUntil until, int limit) {
  return machine_->poll_port(*this, port, bits, until, limit);
}

void MachineCpu::interrupt(uint8_t vector) {
  machine_->software_interrupt(*this, vector);
}

// Pushes FLAGS for the handler's IRET but, unlike interrupt(), leaves the interrupt and trap flags
// as they are.
void MachineCpu::call_interrupt_handler(platform::FarPtr handler) {
  machine_->call_handler(*this, handler, true);
}

void MachineCpu::call_far(platform::FarPtr target) {
  machine_->call_handler(*this, target, false);
}

// The routine's own return frame stays on the stack, so the target's return leads to the routine's
// caller. A later request replaces this one; nested calls save and restore it.
void MachineCpu::jump_far_on_return(platform::FarPtr target) {
  continuation_ = {Continuation::Kind::kJump, 0, 0, target};
}

// Replaces the stub's own return, even an IRET: only IP and CS are popped, then SP rises by
// pop_bytes. With 2 after an INT, the pushed FLAGS are dropped and the caller sees the current
// ones.
void MachineCpu::return_far_on_return(uint16_t pop_bytes) {
  continuation_ = {Continuation::Kind::kRetfPop, 0, pop_bytes, {}};
}

void MachineCpu::sti() {
  set_flag(platform::kInterruptFlag, true);
  // STI takes effect after the next instruction; the interrupt point is that instruction.
  machine_->charge(*this, kMemoryAccessTime);
}

}  // namespace machine
