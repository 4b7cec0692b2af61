// The I/O port space: devices claim port ranges; port writes are logged for inspection
// once something reads the log.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/unmodelled_log.h"

namespace machine {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t port_in(uint16_t port) = 0;
  virtual void port_out(uint16_t port, uint8_t value) = 0;
  // An inspector's read: what port_in would return, without its side effects.
  virtual uint8_t port_peek(uint16_t port) const = 0;
  // Right after a port_in of `port`, with nothing changed since: the first clock at
  // which another read might answer otherwise or do more than that read did. Reads
  // before it repeat that read exactly; 0 (the default) vouches for none.
  virtual uint64_t answer_holds_until(uint16_t /*port*/) const { return 0; }
};

struct PortWrite {
  uint16_t port;
  uint8_t value;
};

class IoBus {
 public:
  IoBus();

  void map(uint16_t first, uint16_t last, PortDevice* device);
  // Where reads and writes of ports without a device are recorded.
  void report_unmodelled_to(UnmodelledLog* log) { unmodelled_ = log; }
  uint8_t in(uint16_t port) {
    PortDevice* d = devices_[port];
    if (!d) {
      no_device(port, false);
      return 0xFF;
    }
    return d->port_in(port);
  }
  void out(uint16_t port, uint8_t value) {
    if (logging_) record(port, value);
    if (PortDevice* d = devices_[port]) {
      d->port_out(port, value);
    } else {
      no_device(port, true);
    }
  }
  uint8_t peek(uint16_t port) const;
  // PortDevice::answer_holds_until of the port's device; 0 for a port without one.
  uint64_t answer_holds_until(uint16_t port) const {
    const PortDevice* d = devices_[port];
    return d ? d->answer_holds_until(port) : 0;
  }

  // Port writes since the last take_log(). Nothing is recorded until the first call:
  // a reader announces itself by taking the log (empty then), and from that call on
  // every write is kept until it is taken, up to kLogLimit; a run that nobody
  // inspects keeps no log at all.
  std::vector<PortWrite> take_log();
  bool logging() const { return logging_; }
  // Writes that found the log full, since power-on (a reader compares with its last).
  uint64_t dropped_log_entries() const { return dropped_; }

  static constexpr std::size_t kLogLimit = 1 << 20;

 private:
  void record(uint16_t port, uint8_t value);
  void no_device(uint16_t port, bool write);

  std::vector<PortDevice*> devices_;  // one slot per port
  UnmodelledLog* unmodelled_ = nullptr;
  bool logging_ = false;
  std::vector<PortWrite> log_;
  uint64_t dropped_ = 0;
};

}  // namespace machine
