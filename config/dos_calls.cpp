#include "config/dos_calls.h"

#include <algorithm>

#include "config/program_layout.h"
#include "platform/interrupt_call.h"

namespace config {

namespace {
constexpr uint8_t kDos = common::kDosInterrupt;
constexpr uint16_t kTailOffset = 0x80;  // in the PSP: length byte, then the text

uint16_t name_offset(NameSlot slot) {
  return slot == NameSlot::kFirst ? kNameOffset : kSecondNameOffset;
}

// Puts the name as ASCIZ; a name too long for the buffer is cut, and DOS refuses it.
uint16_t place_name(platform::Cpu& cpu, std::string_view name, NameSlot slot) {
  const uint16_t at = name_offset(slot);
  const std::size_t n = std::min<std::size_t>(name.size(), kNameBytes - 1);
  for (std::size_t i = 0; i < n; ++i) {
    cpu.write8(cpu.cs, static_cast<uint16_t>(at + i), static_cast<uint8_t>(name[i]));
  }
  cpu.write8(cpu.cs, static_cast<uint16_t>(at + n), 0);
  return at;
}

DosResult call(platform::Cpu& cpu, platform::Registers in) {
  return common::dos_call(cpu, in);
}
}  // namespace

DosResult dos_open(platform::Cpu& cpu, std::string_view name, uint8_t access) {
  const uint16_t at = place_name(cpu, name, NameSlot::kFirst);
  return call(cpu, {.ax = static_cast<uint16_t>(0x3D00 | access), .dx = at, .ds = cpu.cs});
}

DosResult dos_create(platform::Cpu& cpu, std::string_view name) {
  const uint16_t at = place_name(cpu, name, NameSlot::kFirst);
  return call(cpu, {.ax = 0x3C00, .cx = 0, .dx = at, .ds = cpu.cs});
}

DosResult dos_close(platform::Cpu& cpu, uint16_t handle) {
  return call(cpu, {.ax = 0x3E00, .bx = handle});
}

// A buffer larger than the transfer buffer goes through it in pieces, until DOS moves
// fewer bytes than asked (the end of the file, a full disk) or reports an error.
DosResult dos_read(platform::Cpu& cpu, uint16_t handle, std::span<uint8_t> out) {
  DosResult total{true, 0};
  while (total.value < out.size()) {
    const std::span<uint8_t> rest = out.subspan(total.value);
    const auto count = static_cast<uint16_t>(std::min<std::size_t>(rest.size(), kTransferBytes));
    DosResult r =
        call(cpu, {.ax = 0x3F00, .bx = handle, .cx = count, .dx = kTransferOffset, .ds = cpu.cs});
    if (!r.ok) return r;
    r.value = std::min(r.value, count);
    cpu.read_block(cpu.cs, kTransferOffset, rest.first(r.value));
    total.value = static_cast<uint16_t>(total.value + r.value);
    if (r.value < count) break;
  }
  return total;
}

DosResult dos_write(platform::Cpu& cpu, uint16_t handle, std::span<const uint8_t> in) {
  DosResult total{true, 0};
  while (total.value < in.size()) {
    const std::span<const uint8_t> rest = in.subspan(total.value);
    const auto count = static_cast<uint16_t>(std::min<std::size_t>(rest.size(), kTransferBytes));
    cpu.write_block(cpu.cs, kTransferOffset, rest.first(count));
    DosResult r =
        call(cpu, {.ax = 0x4000, .bx = handle, .cx = count, .dx = kTransferOffset, .ds = cpu.cs});
    if (!r.ok) return r;
    total.value = static_cast<uint16_t>(total.value + std::min(r.value, count));
    if (r.value < count) break;
  }
  return total;
}

DosResult dos_delete(platform::Cpu& cpu, std::string_view name) {
  const uint16_t at = place_name(cpu, name, NameSlot::kFirst);
  return call(cpu, {.ax = 0x4100, .dx = at, .ds = cpu.cs});
}

std::optional<uint32_t> dos_file_length(platform::Cpu& cpu, uint16_t handle) {
  platform::Registers end =
      platform::call_interrupt(cpu, kDos, {.ax = 0x4202, .bx = handle, .cx = 0, .dx = 0});
  if (end.carry()) return std::nullopt;
  if (!call(cpu, {.ax = 0x4200, .bx = handle, .cx = 0, .dx = 0}).ok) return std::nullopt;
  return static_cast<uint32_t>(end.dx) << 16 | end.ax;
}

bool dos_name_taken(platform::Cpu& cpu, std::string_view name) {
  const uint16_t at = place_name(cpu, name, NameSlot::kFirst);
  return call(cpu, {.ax = 0x4300, .dx = at, .ds = cpu.cs}).ok;
}

DosResult dos_rename(platform::Cpu& cpu, std::string_view from, std::string_view to) {
  const uint16_t from_at = place_name(cpu, from, NameSlot::kFirst);
  const uint16_t to_at = place_name(cpu, to, NameSlot::kSecond);
  return call(cpu, {.ax = 0x5600, .dx = from_at, .di = to_at, .ds = cpu.cs, .es = cpu.cs});
}

void dos_exit(platform::Cpu& cpu, uint8_t code) {
  call(cpu, {.ax = static_cast<uint16_t>(0x4C00 | code)});
}

std::string_view command_tail(platform::Cpu& cpu, std::span<char, 128> storage) {
  const uint16_t psp = platform::call_interrupt(cpu, kDos, {.ax = 0x5100}).bx;
  const uint8_t length = std::min<uint8_t>(cpu.read8(psp, kTailOffset), 127);
  for (uint8_t i = 0; i < length; ++i) {
    storage[i] = static_cast<char>(cpu.read8(psp, static_cast<uint16_t>(kTailOffset + 1 + i)));
  }
  return {storage.data(), length};
}

}  // namespace config
