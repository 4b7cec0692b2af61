// The I/O port space: devices claim port ranges; port writes are logged for inspection
// once something reads the log.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/unmodelled_log.h"

namespace machine {

// A read of a port, and how long its answer holds: the first clock at which another
// read might answer otherwise or do more than this one did. Reads before it, with
// nothing else changed, repeat this one exactly; 0 vouches for none.
struct HeldAnswer {
  uint8_t value = 0xFF;
  uint64_t holds_until = 0;
};

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t port_in(uint16_t port) = 0;
  virtual void port_out(uint16_t port, uint8_t value) = 0;
  // An inspector's read: what port_in would return, without its side effects.
  virtual uint8_t port_peek(uint16_t port) const = 0;
  // port_in for a poll, which skips the reads the answer holds for. A device whose
  // answers hold (a status port following the beam) says so, and such a read raises no
  // interrupt request; the default vouches for no read after this one.
  virtual HeldAnswer port_in_held(uint16_t port) { return {port_in(port), 0}; }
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
  // The device that answers `port`; nullptr for none.
  PortDevice* device(uint16_t port) const { return devices_[port]; }
  uint8_t peek(uint16_t port) const;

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
