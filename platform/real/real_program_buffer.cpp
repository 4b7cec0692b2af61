#include <cstdint>

#include "platform/program_buffer.h"
#include "platform/real/real_frame.h"

namespace platform {

std::optional<FarPtr> dos_address(std::span<const uint8_t> buffer) {
  // Near pointers are offsets in the data segment, the one the program start recorded.
  return FarPtr{real_self_segment,
                static_cast<uint16_t>(reinterpret_cast<uintptr_t>(buffer.data()))};
}

}  // namespace platform
