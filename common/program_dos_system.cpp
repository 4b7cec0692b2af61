#include "common/program_dos_system.h"

#include "platform/interrupt_call.h"

namespace common {

namespace {
// DOS's answer to a call that reports by AL: 00h done, FFh refused.
constexpr uint8_t kDone = 0x00;
constexpr uint16_t kNoSuchDrive = 0xFFFF;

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

DosResult dos_allocate(platform::Cpu& cpu, uint16_t paragraphs) {
  return dos_call(cpu, {.ax = 0x4800, .bx = paragraphs});
}

void dos_free(platform::Cpu& cpu, uint16_t segment) {
  dos_call(cpu, {.ax = 0x4900, .es = segment});
}

DosResult dos_resize(platform::Cpu& cpu, uint16_t segment, uint16_t paragraphs) {
  return dos_call(cpu, {.ax = 0x4A00, .bx = paragraphs, .es = segment});
}

uint16_t dos_exit_status(platform::Cpu& cpu) {
  return call(cpu, {.ax = 0x4D00}).ax;
}

platform::FarPtr dos_list_of_lists(platform::Cpu& cpu) {
  const platform::Registers out = call(cpu, {.ax = 0x5200});
  return {out.es, out.bx};
}

DosVersion dos_version(platform::Cpu& cpu) {
  const platform::Registers out = call(cpu, {.ax = 0x3000});
  return {out.al(), out.ah()};
}

uint8_t dos_read_key_silently(platform::Cpu& cpu) {
  return call(cpu, {.ax = 0x0700}).al();
}

void dos_read_line(platform::Cpu& cpu, platform::FarPtr buffer) {
  call(cpu, {.ax = 0x0A00, .dx = buffer.offset, .ds = buffer.segment});
}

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

DiskSpace dos_disk_space(platform::Cpu& cpu, uint8_t drive) {
  const platform::Registers out = call(cpu, {.ax = 0x3600, .dx = drive});
  if (out.ax == kNoSuchDrive) return {};
  const uint32_t cluster = uint32_t{out.ax} * out.cx;  // sectors per cluster * bytes per sector
  return {true, cluster * out.bx, cluster * out.dx};
}

}  // namespace common
