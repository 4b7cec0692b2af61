/*
 * Gives the resident code's size, which is the address of its end symbol.
 */
#include <cstdint>

#include "platform/image_extent.h"
#include "platform/real/real_frame.h"

namespace platform {

uint16_t resident_code_end() {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(real_resident_end));
}

}  // namespace platform
