#include "common/program_dos_system.h"

#include "platform/interrupt_call.h"

namespace common {

namespace {
constexpr uint16_t kNoSuchDrive = 0xFFFF;

platform::Registers call(platform::Cpu& cpu, platform::Registers in) {
  return platform::call_interrupt(cpu, kDosInterrupt, in);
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

uint16_t dos_get_psp(platform::Cpu& cpu) {
  return call(cpu, {.ax = 0x5100}).bx;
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

platform::FarPtr dos_get_vector(platform::Cpu& cpu, uint8_t vector) {
  const platform::Registers out = call(cpu, {.ax = static_cast<uint16_t>(0x3500 | vector)});
  return {out.es, out.bx};
}

void dos_set_vector(platform::Cpu& cpu, uint8_t vector, platform::FarPtr handler) {
  call(cpu,
       {.ax = static_cast<uint16_t>(0x2500 | vector), .dx = handler.offset, .ds = handler.segment});
}

uint8_t dos_read_key_silently(platform::Cpu& cpu) {
  return call(cpu, {.ax = 0x0700}).al();
}

void dos_read_line(platform::Cpu& cpu, platform::FarPtr buffer) {
  call(cpu, {.ax = 0x0A00, .dx = buffer.offset, .ds = buffer.segment});
}

void dos_display_string(platform::Cpu& cpu, platform::FarPtr text) {
  call(cpu, {.ax = 0x0900, .dx = text.offset, .ds = text.segment});
}

DiskSpace dos_disk_space(platform::Cpu& cpu, uint8_t drive) {
  const platform::Registers out = call(cpu, {.ax = 0x3600, .dx = drive});
  if (out.ax == kNoSuchDrive) return {};
  const uint32_t cluster = uint32_t{out.ax} * out.cx;  // sectors per cluster * bytes per sector
  return {true, cluster * out.bx, cluster * out.dx};
}

}  // namespace common
