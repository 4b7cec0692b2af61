#include "platform/program_buffer.h"

namespace platform {

std::optional<FarPtr> dos_address(std::span<const uint8_t>) {
  return std::nullopt;  // host memory
}

}  // namespace platform
