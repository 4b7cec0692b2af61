// Keys as the editor reads them: INT 16h 10h, so that every key of an enhanced keyboard
// comes through with its character code as the driver left it (80h-FFh included), and
// the shift state from INT 16h 12h at the moment the key is taken.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace editor {

// Scan codes of the keys without a character that the editor acts on.
namespace scan {
inline constexpr uint8_t kF1 = 0x3B;
inline constexpr uint8_t kF2 = 0x3C;
inline constexpr uint8_t kF3 = 0x3D;
inline constexpr uint8_t kF4 = 0x3E;
inline constexpr uint8_t kF5 = 0x3F;
inline constexpr uint8_t kF7 = 0x41;
inline constexpr uint8_t kF10 = 0x44;
inline constexpr uint8_t kShiftF7 = 0x5A;
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPageUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPageDown = 0x51;
inline constexpr uint8_t kInsert = 0x52;
inline constexpr uint8_t kDelete = 0x53;
inline constexpr uint8_t kCtrlLeft = 0x73;
inline constexpr uint8_t kCtrlRight = 0x74;
inline constexpr uint8_t kCtrlEnd = 0x75;
inline constexpr uint8_t kCtrlPageDown = 0x76;
inline constexpr uint8_t kCtrlHome = 0x77;
inline constexpr uint8_t kCtrlPageUp = 0x84;
inline constexpr uint8_t kCtrlUp = 0x8D;
inline constexpr uint8_t kCtrlDown = 0x91;
inline constexpr uint8_t kCtrlInsert = 0x92;
inline constexpr uint8_t kCtrlDelete = 0x93;
inline constexpr uint8_t kAltX = 0x2D;
inline constexpr uint8_t kKeyY = 0x15;
inline constexpr uint8_t kKeyN = 0x31;
}  // namespace scan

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
