#include "common/program_dos_calls.h"

#include <algorithm>

#include "platform/interrupt_call.h"

namespace common {

namespace {
constexpr uint16_t kTailOffset = 0x80;  // in the PSP: length byte, then the text

// Puts the name as ASCIZ; a name too long for the buffer is cut, and DOS refuses it.
uint16_t place_name(platform::Cpu& cpu, std::string_view name, uint16_t at, uint16_t bytes) {
  const std::size_t n = std::min<std::size_t>(name.size(), bytes - 1U);
  for (std::size_t i = 0; i < n; ++i) {
    cpu.write8(cpu.cs, static_cast<uint16_t>(at + i), static_cast<uint8_t>(name[i]));
  }
  cpu.write8(cpu.cs, static_cast<uint16_t>(at + n), 0);
  return at;
}

uint16_t place_first(platform::Cpu& cpu, const NameBuffers& names, std::string_view name) {
  return place_name(cpu, name, names.first, names.bytes);
}
}  // namespace

DosResult dos_open(platform::Cpu& cpu, const NameBuffers& names, std::string_view name,
                   uint8_t access) {
  const uint16_t at = place_first(cpu, names, name);
  return dos_call(cpu, {.ax = static_cast<uint16_t>(0x3D00 | access), .dx = at, .ds = cpu.cs});
}

DosResult dos_create(platform::Cpu& cpu, const NameBuffers& names, std::string_view name) {
  const uint16_t at = place_first(cpu, names, name);
  return dos_call(cpu, {.ax = 0x3C00, .cx = 0, .dx = at, .ds = cpu.cs});
}

DosResult dos_close(platform::Cpu& cpu, uint16_t handle) {
  return dos_call(cpu, {.ax = 0x3E00, .bx = handle});
}

DosResult dos_read(platform::Cpu& cpu, uint16_t handle, platform::FarPtr at, uint16_t count) {
  return dos_call(cpu,
                  {.ax = 0x3F00, .bx = handle, .cx = count, .dx = at.offset, .ds = at.segment});
}

DosResult dos_write(platform::Cpu& cpu, uint16_t handle, platform::FarPtr at, uint16_t count) {
  return dos_call(cpu,
                  {.ax = 0x4000, .bx = handle, .cx = count, .dx = at.offset, .ds = at.segment});
}

DosResult dos_delete(platform::Cpu& cpu, const NameBuffers& names, std::string_view name) {
  const uint16_t at = place_first(cpu, names, name);
  return dos_call(cpu, {.ax = 0x4100, .dx = at, .ds = cpu.cs});
}

std::optional<uint32_t> dos_file_length(platform::Cpu& cpu, uint16_t handle) {
  const platform::Registers end =
      platform::call_interrupt(cpu, kDosInterrupt, {.ax = 0x4202, .bx = handle, .cx = 0, .dx = 0});
  if (end.carry()) return std::nullopt;
  if (!dos_call(cpu, {.ax = 0x4200, .bx = handle, .cx = 0, .dx = 0}).ok) return std::nullopt;
  return static_cast<uint32_t>(end.dx) << 16 | end.ax;
}

bool dos_name_taken(platform::Cpu& cpu, const NameBuffers& names, std::string_view name) {
  const uint16_t at = place_first(cpu, names, name);
  return dos_call(cpu, {.ax = 0x4300, .dx = at, .ds = cpu.cs}).ok;
}

DosResult dos_rename(platform::Cpu& cpu, const NameBuffers& names, std::string_view from,
                     std::string_view to) {
  const uint16_t from_at = place_first(cpu, names, from);
  const uint16_t to_at = place_name(cpu, to, names.second, names.bytes);
  return dos_call(cpu, {.ax = 0x5600, .dx = from_at, .di = to_at, .ds = cpu.cs, .es = cpu.cs});
}

void dos_exit(platform::Cpu& cpu, uint8_t code) {
  dos_call(cpu, {.ax = static_cast<uint16_t>(0x4C00 | code)});
}

std::string_view command_tail(platform::Cpu& cpu, std::span<char, 128> storage) {
  const uint16_t psp = platform::call_interrupt(cpu, kDosInterrupt, {.ax = 0x5100}).bx;
  const uint8_t length = std::min<uint8_t>(cpu.read8(psp, kTailOffset), 127);
  for (uint8_t i = 0; i < length; ++i) {
    storage[i] = static_cast<char>(cpu.read8(psp, static_cast<uint16_t>(kTailOffset + 1 + i)));
  }
  return {storage.data(), length};
}

}  // namespace common
