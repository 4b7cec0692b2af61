// DOS's answers to INT 21h as every program here reads them: one result type for the
// calls that report an error by carry, and the date and time records.
#pragma once

#include <cstdint>

#include "platform/cpu.h"
#include "platform/interrupt_call.h"

namespace common {

inline constexpr uint8_t kDosInterrupt = 0x21;

// Carry clear: the call worked, and `value` is its AX (a handle, a count); carry set:
// `value` is DOS's error code.
struct DosResult {
  bool ok = false;
  uint16_t value = 0;
};

inline DosResult dos_result(const platform::Registers& out) {
  return {!out.carry(), out.ax};
}

// INT 21h with the registers given; the caller's registers are kept.
inline DosResult dos_call(platform::Cpu& cpu, platform::Registers in) {
  return dos_result(platform::call_interrupt(cpu, kDosInterrupt, in));
}

struct DosDate {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t weekday = 0;  // 0 = Sunday
};

struct DosTime {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

// What AH=2Ah and AH=2Ch leave in the registers.
inline DosDate dos_date_of(const platform::Registers& r) {
  return {r.cx, r.dh(), r.dl(), r.al()};
}
inline DosTime dos_time_of(const platform::Registers& r) {
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

}  // namespace common
