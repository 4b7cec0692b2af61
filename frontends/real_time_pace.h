// Keeping virtual time in step with the host's clock, for the interactive front-ends:
// the machine runs until it has caught up with the host, and while it is ahead (a
// program idle in a keyboard wait jumps ahead) the host sleeps until the time comes.
#pragma once

#include <chrono>
#include <cstdint>

#include "machine/config.h"

namespace frontends {

// The host's local date and time: where an interactive machine's clock starts.
machine::DateTime host_local_time();

class RealTimePace {
 public:
  using HostClock = std::chrono::steady_clock;

  // The virtual clock the host's clock stands for now. The first call anchors the two
  // clocks together. When the machine falls more than a second behind (a slow host, a
  // stopped process) it does not try to catch up: the clocks are anchored anew.
  uint64_t host_clock(uint64_t machine_clock);
  // How long the host may sleep before the machine is due, at most `limit_ms`.
  int sleep_ms(uint64_t machine_clock, int limit_ms);

 private:
  uint64_t clock_at(HostClock::time_point t) const;

  bool anchored_ = false;
  HostClock::time_point host_start_;
  uint64_t virtual_start_ = 0;
};

}  // namespace frontends
