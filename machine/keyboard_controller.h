// The keyboard controller: scan code set 1 bytes reach the CPU one at a time through
// port 60h, each announced by IRQ1; the next byte follows only after the last was read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>

#include "machine/io_bus.h"

namespace machine {

class KeyboardController : public PortDevice {
 public:
  // How long the controller takes to present the next byte after one was read.
  static constexpr uint64_t kByteGapClocks = 1200;  // about 1 ms

  // `reschedule` is told whenever the time of the next delivery may have moved.
  KeyboardController(std::function<uint64_t()> now, std::function<void()> raise_irq1,
                     std::function<void()> reschedule);

  // Queues a byte that becomes available no earlier than `not_before`.
  void enqueue(uint8_t scan_byte, uint64_t not_before);
  bool idle() const { return queue_.empty() && !output_full_; }
  static constexpr uint64_t kNoDelivery = UINT64_MAX;
  // Clock at which the next byte can be presented, kNoDelivery when none is waiting.
  // (Asked at every event: kept up to date on every change rather than worked out.)
  uint64_t next_delivery() const { return next_delivery_; }
  // Presents the next byte when its time has come and the output buffer is free.
  void service(uint64_t now) {
    if (next_delivery_ != kNoDelivery && now >= next_delivery_) present_next();
  }

  uint8_t port_in(uint16_t port) override;
  void port_out(uint16_t port, uint8_t value) override;
  uint8_t port_peek(uint16_t port) const override;

 private:
  struct Pending {
    uint8_t byte;
    uint64_t not_before;
  };
  void present_next();
  void update_delivery() {
    next_delivery_ = queue_.empty() || output_full_ ? kNoDelivery
                                                    : std::max(queue_.front().not_before, free_at_);
  }

  std::function<uint64_t()> now_;
  std::function<void()> raise_irq1_;
  std::function<void()> reschedule_;
  std::deque<Pending> queue_;
  uint8_t output_ = 0;
  bool output_full_ = false;
  uint64_t free_at_ = 0;
  uint64_t next_delivery_ = kNoDelivery;
};

}  // namespace machine
