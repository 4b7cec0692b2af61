/*
 * Passes queued scan bytes to port 60h one at a time. Queueing, presenting and reading each
 * recompute the next delivery time, which service compares with the clock.
 */
#include "machine/keyboard_controller.h"

#include <algorithm>

namespace machine {

KeyboardController::KeyboardController(std::function<uint64_t()> now,
                                       std::function<void()> raise_irq1,
                                       std::function<void()> reschedule)
    : now_(std::move(now)),
      raise_irq1_(std::move(raise_irq1)),
      reschedule_(std::move(reschedule)) {}

void KeyboardController::enqueue(uint8_t scan_byte, uint64_t not_before) {
  queue_.push_back({scan_byte, not_before});
  update_delivery();
  if (reschedule_) reschedule_();
}

// Needs a non-empty queue, which service ensures through next_delivery_. The interrupt comes last,
// so a handler reading port 60h at once finds the new byte.
void KeyboardController::present_next() {
  output_ = queue_.front().byte;
  queue_.pop_front();
  output_full_ = true;
  update_delivery();
  raise_irq1_();
}

uint8_t KeyboardController::port_in(uint16_t port) {
  if (port == 0x60) {
    if (output_full_) {
      // Set before update_delivery, which uses it: after a read at clock 5000 the next byte waits
      // until 6200.
      free_at_ = now_() + kByteGapClocks;
      output_full_ = false;
      update_delivery();
      if (reschedule_) reschedule_();
    }
    return output_;
  }
  return port_peek(port);
}

void KeyboardController::port_out(uint16_t /*port*/, uint8_t /*value*/) {
  // Controller and keyboard commands (LEDs, typematic rate) are accepted and ignored.
}

uint8_t KeyboardController::port_peek(uint16_t port) const {
  if (port == 0x60) return output_;
  return static_cast<uint8_t>(output_full_ ? 0x1D : 0x1C);  // status: OBF, system, unlocked
}

}  // namespace machine
