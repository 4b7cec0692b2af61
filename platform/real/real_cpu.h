// The processor as a routine of a real-mode DOS program sees it: the register file of
// the interrupted program, and memory, ports and interrupts of the machine itself.
// Built for DOS, Cpu's operations are Cpu's own (platform/cpu.h, real_cpu.cpp); a
// RealCpu is the Cpu every routine gets there, with how the routine asked to end.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace platform::real {

class RealCpu final : public Cpu {
 public:
  // How the routine asked to end; kStubReturn leaves it to the routine's own kind.
  enum class Exit : uint8_t { kStubReturn, kJump, kRetf, kRetf2 };
  Exit exit() const { return exit_; }
  FarPtr jump_target() const { return jump_target_; }

 private:
  friend class platform::Cpu;  // its two ways of ending a routine set these
  Exit exit_ = Exit::kStubReturn;
  FarPtr jump_target_;
};

}  // namespace platform::real
