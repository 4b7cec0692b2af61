// Memory and port accesses of the processor interface as the instructions themselves,
// for code built for DOS (included by platform/cpu.h there).
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace platform {

// FS addresses the far segment: the compiled code never uses it, so DS, ES and SS stay
// the program's own.
inline uint8_t Cpu::read8(uint16_t seg, uint16_t off) {
  uint8_t v;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(v)
               : "r"(seg), "r"(uint32_t{off})
               : "memory");
  return v;
}

inline uint16_t Cpu::read16(uint16_t seg, uint16_t off) {
  uint16_t v;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %w0"
               : "=r"(v)
               : "r"(seg), "r"(uint32_t{off})
               : "memory");
  return v;
}

inline void Cpu::write8(uint16_t seg, uint16_t off, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
               :
               : "r"(seg), "r"(uint32_t{off}), "q"(value)
               : "memory");
}

inline void Cpu::write16(uint16_t seg, uint16_t off, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
               :
               : "r"(seg), "r"(uint32_t{off}), "r"(value)
               : "memory");
}

inline uint8_t Cpu::in8(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "d"(port));
  return v;
}

inline uint16_t Cpu::in16(uint16_t port) {
  uint16_t v;
  asm volatile("inw %w1, %w0" : "=a"(v) : "d"(port));
  return v;
}

inline void Cpu::out8(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "d"(port));
}

inline void Cpu::out16(uint16_t port, uint16_t value) {
  asm volatile("outw %w0, %w1" : : "a"(value), "d"(port));
}

}  // namespace platform
