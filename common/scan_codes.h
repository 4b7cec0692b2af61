// Scan codes as programs read them from the keyboard service (the high byte of an INT 16h
// key word, and the second code DOS gives after a 00h for an extended key): the key's
// make code for most keys, and the BIOS's own code for the combinations it tells apart
// (Ctrl + Left 73h, Shift + F7 5Ah).
#pragma once

#include <cstdint>

namespace common::scan {

inline constexpr uint8_t kKeyY = 0x15;
inline constexpr uint8_t kAltX = 0x2D;
inline constexpr uint8_t kKeyN = 0x31;
inline constexpr uint8_t kF1 = 0x3B;
inline constexpr uint8_t kF2 = 0x3C;
inline constexpr uint8_t kF3 = 0x3D;
inline constexpr uint8_t kF4 = 0x3E;
inline constexpr uint8_t kF5 = 0x3F;
inline constexpr uint8_t kF7 = 0x41;
inline constexpr uint8_t kF10 = 0x44;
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
inline constexpr uint8_t kShiftF7 = 0x5A;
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

}  // namespace common::scan
