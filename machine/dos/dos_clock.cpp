/*
 * Converts between tick counts, clock fields, packed DOS dates and times and host time. Clock
 * conversions go through hundredths of a second since midnight, the host ones through a UTC
 * calendar. Nothing is kept between calls, and the pack functions do not check ranges, so fields
 * must be valid beforehand.
 */
#include "machine/dos/dos_clock.h"

#include <algorithm>

#include "machine/pit.h"

namespace machine {

namespace {
constexpr uint64_t kCentisecondsPerDay = 24ull * 3600 * 100;
}

TimeOfDay time_from_ticks(uint32_t ticks) {
  // Widened to 64 bits before multiplying, since the product can exceed 32 bits; the division
  // drops any fraction of a hundredth.
  uint64_t centis = static_cast<uint64_t>(ticks) * kClocksPerTick * 100 / kPitHz;
  // The count runs a little past 24 hours before the BIOS resets it.
  centis = std::min(centis, kCentisecondsPerDay - 1);
  TimeOfDay t;
  t.hour = static_cast<int>(centis / 360000);
  t.minute = static_cast<int>(centis / 6000 % 60);
  t.second = static_cast<int>(centis / 100 % 60);
  t.hundredths = static_cast<int>(centis % 100);
  return t;
}

uint32_t ticks_from_time(const TimeOfDay& t) {
  uint64_t centis = static_cast<uint64_t>(t.hour) * 360000 +
                    static_cast<uint64_t>(t.minute) * 6000 + static_cast<uint64_t>(t.second) * 100 +
                    static_cast<uint64_t>(t.hundredths);
  return ticks_for_centiseconds(centis);
}

bool is_valid_time(const TimeOfDay& t) {
  return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
         t.second < 60 && t.hundredths >= 0 && t.hundredths < 100;
}

uint16_t pack_dos_date(int year, int month, int day) {
  // Seven bits of year, four of month, five of day: 17 May 2024 gives 44, 5 and 17, packed as
  // 58B1h.
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

uint16_t pack_dos_time(int hour, int minute, int second) {
  // Five bits hold the seconds, so they are stored halved: 59 becomes 29 and reads back as 58.
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

uint32_t packed_host_time(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  // A year outside the range becomes 1 January of the nearest limit at midnight, since its own
  // month and day would mean nothing there.
  if (year != tm.tm_year + 1900) return static_cast<uint32_t>(pack_dos_date(year, 1, 1)) << 16;
  return static_cast<uint32_t>(pack_dos_date(year, tm.tm_mon + 1, tm.tm_mday)) << 16 |
         pack_dos_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::time_t host_time_from_packed(uint32_t packed) {
  uint16_t date = static_cast<uint16_t>(packed >> 16);
  uint16_t time = static_cast<uint16_t>(packed);
  std::tm tm{};
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  // timegm normalises fields out of range, so a zero date word comes out as 30 November 1979.
  return timegm(&tm);
}

}  // namespace machine
