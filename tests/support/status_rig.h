// A virtual PC with TVK.EXE installed, for the status display: runs single driver
// routines with CS at the resident segment (as a hook would be entered), lets timer
// ticks happen, and reads status cells straight from video memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/status/status_cells.h"
#include "machine/machine.h"
#include "support/driver_rig.h"

namespace testing_support {

// Test program routines the status rig takes (the driver rig has its own).
inline constexpr int kStatusCallRoutine = 0;
inline constexpr int kStatusWaitRoutine = 1;
inline constexpr uint8_t kStatusCallVector = 0x61;
inline constexpr uint8_t kStatusWaitVector = 0x62;

class StatusRig {
 public:
  explicit StatusRig(machine::AdapterKind adapter,
                     tools::DriverBuild build = tools::DriverBuild::kConfigured);

  DriverRig& driver() { return rig_; }
  machine::Machine& machine() { return rig_.machine(); }
  uint16_t segment() const { return segment_; }
  InspectedBlock block() { return rig_.block_at(segment_); }

  // Runs `body` as a routine of the driver segment, entered by an INT with the given
  // registers; interrupts on inside when `interrupts` is set. Returns its registers.
  platform::Registers call(const std::function<void(platform::Cpu&)>& body, bool interrupts = true,
                           platform::Registers in = {});
  // Lets `ticks` timer interrupts reach the chain (the driver's timer_tick first) while
  // a program waits with interrupts on.
  void let_ticks_pass(int ticks);

  // The screen as memory holds it: the cell at a video offset, status cell n.
  driver::Cell screen_cell(uint16_t offset);
  driver::Cell status_cell(uint8_t n);
  // Characters of status cells [first, first + count).
  std::string status_text(uint8_t first, uint8_t count);
  // Writes a cell straight into video memory, as a program would.
  void poke_cell(uint16_t offset, driver::Cell c);

  uint32_t ticks();
  void set_ticks(uint32_t t);

  // Sets mode_flags bits 01h and 02h and shows the 26th line (what EAh does).
  void show_line();

 private:
  DriverRig rig_;
  uint16_t segment_ = 0;
};

// Raises IRQ0 at the n-th byte stored into the colour text screen (B800h) while it is
// attached: a timer tick that comes in the middle of whatever drawing makes that store.
class TickAtStore : public machine::MemoryMappedDevice {
 public:
  TickAtStore(machine::Machine& m, int nth);
  ~TickAtStore() override;
  TickAtStore(const TickAtStore&) = delete;
  TickAtStore& operator=(const TickAtStore&) = delete;

  uint8_t memory_read(uint32_t address) override;
  void memory_write(uint32_t address, uint8_t value) override;
  uint8_t memory_peek(uint32_t address) const override;

  bool fired() const { return stores >= nth_; }
  int stores = 0;  // bytes stored since attached

 private:
  machine::Machine& machine_;
  int nth_;
};

// The port writes of a log, as (port, value) pairs.
std::vector<std::pair<uint16_t, uint8_t>> writes_of(const std::vector<machine::PortWrite>& log);

}  // namespace testing_support
