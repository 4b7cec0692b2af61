// The processor as a native routine sees it: the registers of the program it runs for,
// memory at segment:offset, ports, software interrupts and the interrupt flag.
#pragma once

#include <cstdint>
#include <span>

// Built for DOS, the one processor there is runs the code itself: its operations are
// plain member functions there (platform/real/), with no table of virtual functions to
// call through, and memory and port accesses are inline instructions.
#ifdef TAVRIK_REAL_MODE
#define TAVRIK_CPU_OPERATION
#define TAVRIK_CPU_ABSTRACT
#else
#define TAVRIK_CPU_OPERATION virtual
#define TAVRIK_CPU_ABSTRACT = 0
#endif

namespace platform {

enum Flag : uint16_t {
  kCarryFlag = 0x0001,
  kZeroFlag = 0x0040,
  kSignFlag = 0x0080,
  kTrapFlag = 0x0100,
  kInterruptFlag = 0x0200,
  kDirectionFlag = 0x0400,
  kOverflowFlag = 0x0800,
};

// 8086 register file. Byte halves are views on the word registers.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0, sp = 0;
  uint16_t ds = 0, es = 0, ss = 0, cs = 0;
  uint16_t ip = 0;
  uint16_t flags = 0x0002;  // bit 1 always reads as set on an 8086

  static constexpr uint8_t high(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
  static constexpr uint8_t low(uint16_t w) { return static_cast<uint8_t>(w); }
  static constexpr uint16_t with_high(uint16_t w, uint8_t b) {
    return static_cast<uint16_t>((w & 0x00FF) | (b << 8));
  }
  static constexpr uint16_t with_low(uint16_t w, uint8_t b) {
    return static_cast<uint16_t>((w & 0xFF00) | b);
  }

  uint8_t ah() const { return high(ax); }
  uint8_t al() const { return low(ax); }
  uint8_t bh() const { return high(bx); }
  uint8_t bl() const { return low(bx); }
  uint8_t ch() const { return high(cx); }
  uint8_t cl() const { return low(cx); }
  uint8_t dh() const { return high(dx); }
  uint8_t dl() const { return low(dx); }
  void set_ah(uint8_t v) { ax = with_high(ax, v); }
  void set_al(uint8_t v) { ax = with_low(ax, v); }
  void set_bh(uint8_t v) { bx = with_high(bx, v); }
  void set_bl(uint8_t v) { bx = with_low(bx, v); }
  void set_ch(uint8_t v) { cx = with_high(cx, v); }
  void set_cl(uint8_t v) { cx = with_low(cx, v); }
  void set_dh(uint8_t v) { dx = with_high(dx, v); }
  void set_dl(uint8_t v) { dx = with_low(dx, v); }

  bool flag(uint16_t mask) const { return (flags & mask) != 0; }
  void set_flag(uint16_t mask, bool on) {
    flags = static_cast<uint16_t>(on ? (flags | mask) : (flags & ~mask));
  }
  bool carry() const { return flag(kCarryFlag); }
  void set_carry(bool on) { set_flag(kCarryFlag, on); }
  bool zero() const { return flag(kZeroFlag); }
  void set_zero(bool on) { set_flag(kZeroFlag, on); }
};

// A far address.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

// Read-modify-write operations that no interrupt can split.
enum class AtomicOp { kOr, kAnd, kXor, kInc };

// What a port poll waits for in the bits it looks at.
enum class PollUntil { kAnySet, kAllClear };

inline bool poll_satisfied(uint8_t value, uint8_t bits, PollUntil until) {
  return ((value & bits) != 0) == (until == PollUntil::kAnySet);
}

// The execution context handed to every native routine. Each memory or port access is
// one instruction of virtual time and a point where a pending hardware interrupt may be
// taken while the interrupt flag is set.
class Cpu : public Registers {
 public:
  Cpu() = default;
  Cpu(const Cpu&) = default;
  Cpu& operator=(const Cpu&) = default;
  TAVRIK_CPU_OPERATION ~Cpu() = default;

  TAVRIK_CPU_OPERATION uint8_t read8(uint16_t seg, uint16_t off) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION uint16_t read16(uint16_t seg, uint16_t off) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION void write8(uint16_t seg, uint16_t off, uint8_t value) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION void write16(uint16_t seg, uint16_t off, uint16_t value) TAVRIK_CPU_ABSTRACT;
  // Block moves cost one instruction per word moved, with one interrupt point at the end.
  TAVRIK_CPU_OPERATION void read_block(uint16_t seg, uint16_t off,
                                       std::span<uint8_t> out) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION void write_block(uint16_t seg, uint16_t off,
                                        std::span<const uint8_t> in) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION void move_block(FarPtr from, FarPtr to, uint16_t count) TAVRIK_CPU_ABSTRACT;
  // Returns the value the location held before.
  TAVRIK_CPU_OPERATION uint8_t atomic8(uint16_t seg, uint16_t off, AtomicOp op,
                                       uint8_t operand) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION uint16_t atomic16(uint16_t seg, uint16_t off, AtomicOp op,
                                         uint16_t operand) TAVRIK_CPU_ABSTRACT;

  TAVRIK_CPU_OPERATION uint8_t in8(uint16_t port) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION uint16_t in16(uint16_t port) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION void out8(uint16_t port, uint8_t value) TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION void out16(uint16_t port, uint16_t value) TAVRIK_CPU_ABSTRACT;
  // IN from `port` again and again until `bits` read as `until` asks or `limit` reads
  // have been made; returns the last value read (FFh when none was). Exactly that loop
  // of in8(): every read one access and an interrupt point, in virtual time and in what
  // devices see; the machine answers at once the reads whose answer it knows.
  TAVRIK_CPU_OPERATION uint8_t poll_in8(uint16_t port, uint8_t bits, PollUntil until,
                                        int limit) TAVRIK_CPU_ABSTRACT;

  // INT n: pushes FLAGS, CS, IP, clears IF and TF and runs the vector's handler with
  // these registers; they hold its results when it returns.
  TAVRIK_CPU_OPERATION void interrupt(uint8_t vector) TAVRIK_CPU_ABSTRACT;
  // PUSHF + CALL FAR: calls a handler as a subroutine (how a hook calls the previous one).
  TAVRIK_CPU_OPERATION void call_interrupt_handler(FarPtr handler) TAVRIK_CPU_ABSTRACT;
  // CALL FAR: the target returns with RETF.
  TAVRIK_CPU_OPERATION void call_far(FarPtr target) TAVRIK_CPU_ABSTRACT;
  // JMP FAR when this routine ends: the target runs in its place and returns to our caller.
  TAVRIK_CPU_OPERATION void jump_far_on_return(FarPtr target) TAVRIK_CPU_ABSTRACT;
  // Ends this routine with RETF n instead of its stub's own return (RETF 2 hands the
  // routine's flags back to an INT caller).
  TAVRIK_CPU_OPERATION void return_far_on_return(uint16_t pop_bytes) TAVRIK_CPU_ABSTRACT;

  // The interrupt flag of the processor the routine runs on; the register copy follows it.
  TAVRIK_CPU_OPERATION void cli() TAVRIK_CPU_ABSTRACT;
  TAVRIK_CPU_OPERATION void sti() TAVRIK_CPU_ABSTRACT;  // also an interrupt point
  bool interrupts_enabled() const { return flag(kInterruptFlag); }
  uint16_t save_flags() const { return flags; }
  // Sets the interrupt flag as it was when `saved` was taken (POPF of those flags).
  TAVRIK_CPU_OPERATION void restore_interrupt_flag(uint16_t saved) TAVRIK_CPU_ABSTRACT;

  // Stack helpers on SS:SP in memory.
  void push(uint16_t value) {
    sp = static_cast<uint16_t>(sp - 2);
    write16(ss, sp, value);
  }
  uint16_t pop() {
    uint16_t v = read16(ss, sp);
    sp = static_cast<uint16_t>(sp + 2);
    return v;
  }

  FarPtr read_far(uint16_t seg, uint16_t off) {
    uint16_t o = read16(seg, off);
    return FarPtr{read16(seg, static_cast<uint16_t>(off + 2)), o};
  }
  void write_far(uint16_t seg, uint16_t off, FarPtr p) {
    write16(seg, off, p.offset);
    write16(seg, static_cast<uint16_t>(off + 2), p.segment);
  }
};

}  // namespace platform

#ifdef TAVRIK_REAL_MODE
#include "platform/real/real_cpu_access.h"
#endif
