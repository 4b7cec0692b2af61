// The processor as a routine of a real-mode DOS program sees it: the register file of
// the interrupted program, and memory, ports and interrupts of the machine itself.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace platform::real {

class RealCpu final : public Cpu {
 public:
  uint8_t read8(uint16_t seg, uint16_t off) override;
  uint16_t read16(uint16_t seg, uint16_t off) override;
  void write8(uint16_t seg, uint16_t off, uint8_t value) override;
  void write16(uint16_t seg, uint16_t off, uint16_t value) override;
  void read_block(uint16_t seg, uint16_t off, std::span<uint8_t> out) override;
  void write_block(uint16_t seg, uint16_t off, std::span<const uint8_t> in) override;
  void move_block(FarPtr from, FarPtr to, uint16_t count) override;
  uint8_t atomic8(uint16_t seg, uint16_t off, AtomicOp op, uint8_t operand) override;
  uint16_t atomic16(uint16_t seg, uint16_t off, AtomicOp op, uint16_t operand) override;

  uint8_t in8(uint16_t port) override;
  uint16_t in16(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  void out16(uint16_t port, uint16_t value) override;
  uint8_t poll_in8(uint16_t port, uint8_t bits, PollUntil until, int limit) override;

  void interrupt(uint8_t vector) override;
  void call_interrupt_handler(FarPtr handler) override;
  void call_far(FarPtr target) override;
  void jump_far_on_return(FarPtr target) override;
  void return_far_on_return(uint16_t pop_bytes) override;

  void cli() override;
  void sti() override;
  void restore_interrupt_flag(uint16_t saved) override;

  // How the routine asked to end; kStubReturn leaves it to the routine's own kind.
  enum class Exit : uint8_t { kStubReturn, kJump, kRetf, kRetf2 };
  Exit exit() const { return exit_; }
  FarPtr jump_target() const { return jump_target_; }

 private:
  Exit exit_ = Exit::kStubReturn;
  FarPtr jump_target_;
};

}  // namespace platform::real
