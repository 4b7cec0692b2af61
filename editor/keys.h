// Keys as the editor reads them: INT 16h 10h, so that every key of an enhanced keyboard
// comes through with its character code as the driver left it (80h-FFh included), and
// the shift state from INT 16h 12h at the moment the key is taken.
#pragma once

#include <cstdint>

#include "common/scan_codes.h"
#include "platform/cpu.h"

namespace editor {

// The scan codes of the keys without a character that the editor acts on.
namespace scan = common::scan;

struct Key {
  uint8_t character = 0;  // 0 for a key that has none
  uint8_t scan = 0;
  bool shift = false;
  bool ctrl = false;
};

inline constexpr uint8_t kEnter = 0x0D;
inline constexpr uint8_t kEscape = 0x1B;
inline constexpr uint8_t kBackspace = 0x08;

// Waits for a key.
Key read_key(platform::Cpu& cpu);

}  // namespace editor
