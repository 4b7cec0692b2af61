// The parallel port LPT1 (378h-37Ah) with a printer that is always ready; every byte
// strobed out is captured.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "machine/io_bus.h"

namespace machine {

class Printer : public PortDevice {
 public:
  static constexpr uint16_t kBasePort = 0x378;

  std::vector<uint8_t> take_output();
  const std::vector<uint8_t>& output() const { return printed_; }
  // Told every byte as it is printed, besides the capture (a front-end's printer file).
  void set_listener(std::function<void(uint8_t)> listener) { listener_ = std::move(listener); }

  uint8_t port_in(uint16_t port) override { return port_peek(port); }
  void port_out(uint16_t port, uint8_t value) override;
  uint8_t port_peek(uint16_t port) const override;

 private:
  uint8_t data_ = 0;
  uint8_t control_ = 0x0C;  // not strobed, initialised, selected
  std::vector<uint8_t> printed_;
  std::function<void(uint8_t)> listener_;
};

}  // namespace machine
