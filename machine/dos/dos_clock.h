// Time as DOS keeps it: the time of day from the BIOS tick count, and the packed date
// and time words of directory entries.
#pragma once

#include <cstdint>
#include <ctime>

namespace machine {

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

TimeOfDay time_from_ticks(uint32_t ticks);
uint32_t ticks_from_time(const TimeOfDay& t);
bool is_valid_time(const TimeOfDay& t);

uint16_t pack_dos_date(int year, int month, int day);
uint16_t pack_dos_time(int hour, int minute, int second);
// A host time as DOS date (high word) and time (low word), in UTC so that every host
// shows the same.
uint32_t packed_host_time(std::time_t t);
// The host time for a packed DOS date and time (UTC).
std::time_t host_time_from_packed(uint32_t packed);

}  // namespace machine
