#include "config/dos_calls.h"

#include <algorithm>

#include "platform/program_buffer.h"

namespace config {

namespace {
platform::FarPtr transfer_buffer(const platform::Cpu& cpu) {
  return {cpu.cs, kTransferOffset};
}
}  // namespace

// A buffer DOS can reach is read or written in one call. Any other goes through the
// transfer buffer, in pieces as large as it when needed, until DOS moves fewer bytes
// than asked (the end of the file, a full disk) or reports an error.
DosResult dos_read(platform::Cpu& cpu, uint16_t handle, std::span<uint8_t> out) {
  if (const std::optional<platform::FarPtr> at = platform::dos_address(out)) {
    DosResult r = common::dos_read(cpu, handle, *at, static_cast<uint16_t>(out.size()));
    if (r.ok) r.value = std::min<uint16_t>(r.value, static_cast<uint16_t>(out.size()));
    return r;
  }
  DosResult total{true, 0};
  while (total.value < out.size()) {
    const std::span<uint8_t> rest = out.subspan(total.value);
    const auto count = static_cast<uint16_t>(std::min<std::size_t>(rest.size(), kTransferBytes));
    DosResult r = common::dos_read(cpu, handle, transfer_buffer(cpu), count);
    if (!r.ok) return r;
    r.value = std::min(r.value, count);
    cpu.read_block(cpu.cs, kTransferOffset, rest.first(r.value));
    total.value = static_cast<uint16_t>(total.value + r.value);
    if (r.value < count) break;
  }
  return total;
}

DosResult dos_write(platform::Cpu& cpu, uint16_t handle, std::span<const uint8_t> in) {
  if (const std::optional<platform::FarPtr> at = platform::dos_address(in)) {
    DosResult r = common::dos_write(cpu, handle, *at, static_cast<uint16_t>(in.size()));
    if (r.ok) r.value = std::min<uint16_t>(r.value, static_cast<uint16_t>(in.size()));
    return r;
  }
  DosResult total{true, 0};
  while (total.value < in.size()) {
    const std::span<const uint8_t> rest = in.subspan(total.value);
    const auto count = static_cast<uint16_t>(std::min<std::size_t>(rest.size(), kTransferBytes));
    cpu.write_block(cpu.cs, kTransferOffset, rest.first(count));
    const DosResult r = common::dos_write(cpu, handle, transfer_buffer(cpu), count);
    if (!r.ok) return r;
    total.value = static_cast<uint16_t>(total.value + std::min(r.value, count));
    if (r.value < count) break;
  }
  return total;
}

}  // namespace config
