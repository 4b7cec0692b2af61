#include "config/dos_calls.h"

#include <algorithm>

namespace config {

namespace {
platform::FarPtr transfer_buffer(const platform::Cpu& cpu) {
  return {cpu.cs, kTransferOffset};
}
}  // namespace

// A buffer larger than the transfer buffer goes through it in pieces, until DOS moves
// fewer bytes than asked (the end of the file, a full disk) or reports an error.
DosResult dos_read(platform::Cpu& cpu, uint16_t handle, std::span<uint8_t> out) {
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
