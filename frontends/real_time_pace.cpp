/*
 * Converts between the host's steady clock and the machine's PIT clock, so that a front-end knows
 * how long to sleep. The first call of host_clock ties the two together, and sleep_ms goes through
 * it, so either may be called first.
 */
#include "frontends/real_time_pace.h"

#include <algorithm>
#include <ctime>

#include "machine/pit.h"

namespace frontends {

namespace {
constexpr uint64_t kMaxLagClocks = machine::kPitHz;
}  // namespace

machine::DateTime host_local_time() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  machine::DateTime d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec;
  return d;
}

uint64_t RealTimePace::clock_at(HostClock::time_point t) const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(t - host_start_);
  // Computed in double, because nanoseconds times the PIT rate would overflow 64 bits within
  // hours.
  return virtual_start_ + static_cast<uint64_t>(static_cast<double>(elapsed.count()) *
                                                static_cast<double>(machine::kPitHz) / 1e9);
}

uint64_t RealTimePace::host_clock(uint64_t machine_clock) {
  const HostClock::time_point now = HostClock::now();
  if (!anchored_) {
    anchored_ = true;
    host_start_ = now;
    virtual_start_ = machine_clock;
  }
  uint64_t host = clock_at(now);
  if (host > machine_clock + kMaxLagClocks) {
    virtual_start_ += host - machine_clock;
    host = machine_clock;
  }
  return host;
}

int RealTimePace::sleep_ms(uint64_t machine_clock, int limit_ms) {
  const uint64_t host = host_clock(machine_clock);
  if (machine_clock <= host) return 0;
  const double ahead_ms =
      static_cast<double>(machine_clock - host) * 1000.0 / static_cast<double>(machine::kPitHz);
  // The limit is applied before the cast, so a huge lead cannot overflow int. The fraction is
  // dropped: 0.9 ms ahead gives 0, the same as a machine that is due.
  return static_cast<int>(std::min<double>(ahead_ms, limit_ms));
}

}  // namespace frontends
