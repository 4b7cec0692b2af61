// A software interrupt issued on a program's behalf: the registers given go in, the
// registers the handler leaves come back, and the caller's own registers are kept.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace platform {

inline Registers call_interrupt(Cpu& cpu, uint8_t vector, Registers in) {
  const Registers kept = cpu;
  Registers& live = cpu;
  live.ax = in.ax;
  live.bx = in.bx;
  live.cx = in.cx;
  live.dx = in.dx;
  live.si = in.si;
  live.di = in.di;
  live.bp = in.bp;
  live.ds = in.ds;
  live.es = in.es;
  cpu.interrupt(vector);
  Registers out = cpu;
  live = kept;
  return out;
}

}  // namespace platform
