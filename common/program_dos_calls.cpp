#include "common/program_dos_calls.h"

#include <algorithm>
#include <array>

#include "common/program_dos_system.h"
#include "platform/interrupt_call.h"

namespace common {

namespace {
constexpr uint16_t kTailOffset = 0x80;  // in the PSP: length byte, then the text

// Puts the name as ASCIZ, in one block move as a string copy would; a name too long for
// the buffer is cut, and DOS refuses it. Longer names than a piece move in several.
uint16_t place_name(platform::Cpu& cpu, std::string_view name, uint16_t at, uint16_t bytes) {
  constexpr std::size_t kPiece = 128;
  std::string_view rest = name.substr(0, std::min<std::size_t>(name.size(), bytes - 1U));
  auto to = at;
  bool ended = false;
  while (!ended) {
    std::array<uint8_t, kPiece> piece{};
    const std::size_t n = std::min(rest.size(), kPiece);
    std::copy_n(rest.begin(), n, piece.begin());
    rest.remove_prefix(n);
    ended = n < kPiece;  // room left for the NUL, which the zeroed piece holds
    const std::size_t moved = ended ? n + 1 : n;
    cpu.write_block(cpu.cs, to, std::span<const uint8_t>(piece.data(), moved));
    to = static_cast<uint16_t>(to + moved);
  }
  return at;
}

uint16_t place_first(platform::Cpu& cpu, const NameBuffers& names, std::string_view name) {
  return place_name(cpu, name, names.first, names.bytes);
}

// A call that takes one name in DS:DX and reports by carry.
DosResult name_call(platform::Cpu& cpu, uint16_t ax, const NameBuffers& names,
                    std::string_view name) {
  const uint16_t at = place_first(cpu, names, name);
  return dos_call(cpu, {.ax = ax, .dx = at, .ds = cpu.cs});
}

platform::Registers seek_to_end(platform::Cpu& cpu, uint16_t handle) {
  return platform::call_interrupt(cpu, kDosInterrupt,
                                  {.ax = 0x4202, .bx = handle, .cx = 0, .dx = 0});
}
}  // namespace

DosResult dos_open(platform::Cpu& cpu, const NameBuffers& names, std::string_view name,
                   uint8_t access) {
  return name_call(cpu, static_cast<uint16_t>(0x3D00 | access), names, name);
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
  return name_call(cpu, 0x4100, names, name);
}

std::optional<uint32_t> dos_file_length(platform::Cpu& cpu, uint16_t handle) {
  const platform::Registers end = seek_to_end(cpu, handle);
  if (end.carry()) return std::nullopt;
  if (!dos_call(cpu, {.ax = 0x4200, .bx = handle, .cx = 0, .dx = 0}).ok) return std::nullopt;
  return static_cast<uint32_t>(end.dx) << 16 | end.ax;
}

DosResult dos_seek_to_end(platform::Cpu& cpu, uint16_t handle) {
  return dos_result(seek_to_end(cpu, handle));
}

DosResult dos_attributes(platform::Cpu& cpu, const NameBuffers& names, std::string_view name) {
  const uint16_t at = place_first(cpu, names, name);
  const platform::Registers out =
      platform::call_interrupt(cpu, kDosInterrupt, {.ax = 0x4300, .dx = at, .ds = cpu.cs});
  return {!out.carry(), out.carry() ? out.ax : out.cx};
}

bool dos_name_taken(platform::Cpu& cpu, const NameBuffers& names, std::string_view name) {
  return dos_attributes(cpu, names, name).ok;
}

DosResult dos_rename(platform::Cpu& cpu, const NameBuffers& names, std::string_view from,
                     std::string_view to) {
  const uint16_t from_at = place_first(cpu, names, from);
  const uint16_t to_at = place_name(cpu, to, names.second, names.bytes);
  return dos_call(cpu, {.ax = 0x5600, .dx = from_at, .di = to_at, .ds = cpu.cs, .es = cpu.cs});
}

DosResult dos_device_info(platform::Cpu& cpu, uint16_t handle) {
  const platform::Registers out =
      platform::call_interrupt(cpu, kDosInterrupt, {.ax = 0x4400, .bx = handle});
  return {!out.carry(), out.carry() ? out.ax : out.dx};
}

DosResult dos_duplicate(platform::Cpu& cpu, uint16_t handle) {
  return dos_call(cpu, {.ax = 0x4500, .bx = handle});
}

DosResult dos_force_duplicate(platform::Cpu& cpu, uint16_t handle, uint16_t onto) {
  return dos_call(cpu, {.ax = 0x4600, .bx = handle, .cx = onto});
}

DosResult dos_make_directory(platform::Cpu& cpu, const NameBuffers& names, std::string_view name) {
  return name_call(cpu, 0x3900, names, name);
}

DosResult dos_remove_directory(platform::Cpu& cpu, const NameBuffers& names,
                               std::string_view name) {
  return name_call(cpu, 0x3A00, names, name);
}

DosResult dos_change_directory(platform::Cpu& cpu, const NameBuffers& names,
                               std::string_view name) {
  return name_call(cpu, 0x3B00, names, name);
}

DosResult dos_current_directory(platform::Cpu& cpu, platform::FarPtr into) {
  return dos_call(cpu, {.ax = 0x4700, .dx = 0, .si = into.offset, .ds = into.segment});
}

void dos_set_transfer_area(platform::Cpu& cpu, platform::FarPtr area) {
  dos_call(cpu, {.ax = 0x1A00, .dx = area.offset, .ds = area.segment});
}

DosResult dos_find_first(platform::Cpu& cpu, const NameBuffers& names, std::string_view pattern,
                         uint16_t attributes) {
  const uint16_t at = place_first(cpu, names, pattern);
  return dos_call(cpu, {.ax = 0x4E00, .cx = attributes, .dx = at, .ds = cpu.cs});
}

DosResult dos_find_next(platform::Cpu& cpu) {
  return dos_call(cpu, {.ax = 0x4F00});
}

DosResult dos_exec(platform::Cpu& cpu, const NameBuffers& names, std::string_view path,
                   platform::FarPtr parameters) {
  const uint16_t at = place_first(cpu, names, path);
  return dos_call(
      cpu,
      {.ax = 0x4B00, .bx = parameters.offset, .dx = at, .ds = cpu.cs, .es = parameters.segment});
}

void dos_exit(platform::Cpu& cpu, uint8_t code) {
  dos_call(cpu, {.ax = static_cast<uint16_t>(0x4C00 | code)});
}

std::string_view command_tail(platform::Cpu& cpu, std::span<char, 128> storage) {
  const uint16_t psp = dos_get_psp(cpu);
  const uint8_t length = std::min<uint8_t>(cpu.read8(psp, kTailOffset), 127);
  for (uint8_t i = 0; i < length; ++i) {
    storage[i] = static_cast<char>(cpu.read8(psp, static_cast<uint16_t>(kTailOffset + 1 + i)));
  }
  return {storage.data(), length};
}

}  // namespace common
