// The I/O port space: devices claim port ranges; every write is logged for inspection.
#pragma once

#include <cstdint>
#include <vector>

namespace machine {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t port_in(uint16_t port) = 0;
  virtual void port_out(uint16_t port, uint8_t value) = 0;
  // An inspector's read: what port_in would return, without its side effects.
  virtual uint8_t port_peek(uint16_t port) const = 0;
};

struct PortWrite {
  uint16_t port;
  uint8_t value;
};

class IoBus {
 public:
  IoBus();

  void map(uint16_t first, uint16_t last, PortDevice* device);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  uint8_t peek(uint16_t port) const;

  // Port writes since the last take_log(); capped so that a long run stays bounded.
  std::vector<PortWrite> take_log();
  uint64_t dropped_log_entries() const { return dropped_; }

  static constexpr std::size_t kLogLimit = 1 << 20;

 private:
  std::vector<PortDevice*> devices_;  // one slot per port
  std::vector<PortWrite> log_;
  uint64_t dropped_ = 0;
};

}  // namespace machine
