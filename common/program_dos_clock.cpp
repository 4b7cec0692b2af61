#include "common/program_dos_clock.h"

#include <cstdint>

#include "platform/interrupt_call.h"

namespace common {

namespace {
// DOS's answer to a call that reports by AL: 00h done, FFh refused.
constexpr uint8_t kDone = 0x00;

platform::Registers call(platform::Cpu& cpu, platform::Registers in) {
  return platform::call_interrupt(cpu, kDosInterrupt, in);
}

uint16_t word_of(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>(high << 8 | low);
}

// 2Bh and 2Dh answer in AL.
bool setting_done(platform::Cpu& cpu, uint16_t ax, uint16_t cx, uint16_t dx) {
  return call(cpu, {.ax = ax, .cx = cx, .dx = dx}).al() == kDone;
}
}  // namespace

DosDate dos_get_date(platform::Cpu& cpu) {
  return dos_date_of(call(cpu, {.ax = 0x2A00}));
}

bool dos_set_date(platform::Cpu& cpu, const DosDate& date) {
  return setting_done(cpu, 0x2B00, date.year, word_of(date.month, date.day));
}

DosTime dos_get_time(platform::Cpu& cpu) {
  return dos_time_of(call(cpu, {.ax = 0x2C00}));
}

bool dos_set_time(platform::Cpu& cpu, const DosTime& time) {
  return setting_done(cpu, 0x2D00, word_of(time.hour, time.minute),
                      word_of(time.second, time.hundredths));
}

}  // namespace common
