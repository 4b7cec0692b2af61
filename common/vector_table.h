// The driver's table of hooked interrupts: for each, the interrupt number, the offset of
// the driver's handler in its own segment, and the vector that was there before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

#pragma pack(push, 1)
struct VectorEntry {
  uint16_t interrupt_number;
  uint16_t handler_offset;   // fixed when the image is built
  uint16_t previous_offset;  // filled in at start-up; 0:0 in the file
  uint16_t previous_segment;
};

inline constexpr int kHookedVectors = 6;

struct VectorTable {
  uint16_t count;  // kHookedVectors
  VectorEntry entries[kHookedVectors];
};
#pragma pack(pop)
static_assert(sizeof(VectorEntry) == 8);
static_assert(sizeof(VectorTable) == 2 + 6 * 8);

// The hooks in table order: start-up hooks them in this order, uninstall checks and
// restores them in this order.
enum class Hook : uint8_t { kDisk, kTimer, kKeyboard, kVideo, kDos, kPrinter };
inline constexpr uint8_t kHookInterrupts[kHookedVectors] = {0x13, 0x08, 0x09, 0x10, 0x21, 0x17};

constexpr int hook_index(Hook h) {
  return static_cast<int>(h);
}

}  // namespace common
