// 8259A programmable interrupt controller (the single master of a PC/XT-style machine).
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "machine/io_bus.h"
#include "machine/unmodelled_log.h"

namespace machine {

class Pic : public PortDevice {
 public:
  // Edge-triggered request: latched in the request register until acknowledged.
  void raise(int line) {
    const auto bit = static_cast<uint8_t>(1u << line);
    request_ |= bit;
    // The answer changes only to this line, and only if it is the best one now: unmasked,
    // not blocked by an interrupt in service, and above any request already pending (a
    // blocked line blocks every line below it too, so the rest keep their answer).
    if (pending_line_ >= 0 && pending_line_ < line) return;
    const unsigned at_or_above = (2u << line) - 1;
    if (init_step_ != 0 || (mask_ & bit) != 0 || (in_service_ & at_or_above) != 0) return;
    pending_line_ = line;
    if (attention_) *attention_ = 0;
  }
  void lower(int line) {
    request_ &= static_cast<uint8_t>(~(1u << line));
    update_pending();
  }

  // Whether pending_vector() has a vector: kept up to date on every change of the
  // registers.
  bool has_pending() const { return pending_line_ >= 0; }
  // A request becoming pending sets *attention to 0: the machine's one comparison after
  // each access then sees it.
  void signal_pending_to(uint64_t* attention) { attention_ = attention; }
  // The vector of the highest-priority unmasked request that no in-service interrupt
  // of equal or higher priority blocks.
  std::optional<uint8_t> pending_vector() const;
  // INTA: moves the request to in-service and returns its vector.
  uint8_t acknowledge() {
    // The cached line is the best one whenever it is set (not during an initialisation).
    const int line = pending_line_ >= 0 ? pending_line_ : best_line().value_or(-1);
    if (line < 0) return static_cast<uint8_t>(vector_base_ + 7);  // spurious IRQ7
    const auto bit = static_cast<uint8_t>(1u << line);
    request_ &= static_cast<uint8_t>(~bit);
    in_service_ |= bit;
    // Nothing is pending now: every other request lies below this line in priority, and
    // the line now in service blocks them all.
    pending_line_ = -1;
    return static_cast<uint8_t>(vector_base_ + line);
  }

  uint8_t in_service() const { return in_service_; }
  uint8_t mask() const { return mask_; }
  uint8_t requests() const { return request_; }

  // Where commands the controller ignores are recorded.
  void report_unmodelled_to(UnmodelledLog* log) { unmodelled_ = log; }

  uint8_t port_in(uint16_t port) override { return port_peek(port); }
  void port_out(uint16_t port, uint8_t value) override;
  uint8_t port_peek(uint16_t port) const override;

 private:
  std::optional<int> best_line() const {
    const auto candidates = static_cast<uint8_t>(request_ & ~mask_);
    if (candidates == 0) return std::nullopt;
    const int line = std::countr_zero(candidates);
    // Line 0 has the highest priority: one in service at or above this line blocks it.
    const unsigned at_or_above = (2u << line) - 1;
    if ((in_service_ & at_or_above) != 0) return std::nullopt;
    return line;
  }
  // Recomputes pending_line_ after a change of the registers; cheap enough for every one.
  void update_pending() {
    pending_line_ = init_step_ == 0 ? best_line().value_or(-1) : -1;
    if (pending_line_ >= 0 && attention_) *attention_ = 0;
  }
  // Every write but the plain EOI; kept out of line so that the EOI stays short.
  [[gnu::noinline]] void write_register(uint16_t port, uint8_t value);
  // The non-specific EOI ends the highest-priority interrupt in service: the lowest bit.
  void end_of_interrupt() { in_service_ &= static_cast<uint8_t>(in_service_ - 1); }

  void unmodelled(const char* what) const {
    if (unmodelled_) unmodelled_->note(what);
  }

  UnmodelledLog* unmodelled_ = nullptr;
  uint64_t* attention_ = nullptr;
  uint8_t request_ = 0;
  uint8_t in_service_ = 0;
  uint8_t mask_ = 0;
  uint8_t vector_base_ = 0x08;
  bool read_isr_ = false;
  int init_step_ = 0;  // >0 while an ICW sequence is being written
  bool expect_icw4_ = false;
  bool single_ = true;
  int pending_line_ = -1;  // what pending_vector() answers, as a line; -1 for none
};

}  // namespace machine
