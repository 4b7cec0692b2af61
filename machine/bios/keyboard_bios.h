// What the keyboard interrupt (INT 09h) and the keyboard service (INT 16h) share: the
// meaning of the keyboard bytes of the BIOS data area and the key buffer at 0040:001E.
#pragma once

#include <cstdint>
#include <optional>

#include "common/bios_data_area.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"
#include "platform/cpu.h"

namespace machine::keyboard_bios {

inline constexpr uint16_t kShiftFlags = BDA_OFFSET(keyboard_flags);  // 0040:0017
inline constexpr uint16_t kHeldFlags = BDA_OFFSET(keyboard_flags2);  // 0040:0018
inline constexpr uint16_t kModeFlags = BDA_OFFSET(keyboard_mode);    // 0040:0096
inline constexpr uint16_t kLedFlags = BDA_OFFSET(keyboard_leds);     // 0040:0097
inline constexpr uint16_t kAltKeypad = BDA_OFFSET(alt_keypad);       // 0040:0019
inline constexpr uint16_t kBreakFlag = BDA_OFFSET(break_flag);       // 0040:0071

// 0040:0017: shift keys down and lock states.
namespace shift {
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;
}  // namespace shift

// 0040:0018: which physical keys are held.
namespace held {
inline constexpr uint8_t kLeftCtrl = 0x01;
inline constexpr uint8_t kLeftAlt = 0x02;
inline constexpr uint8_t kSysReq = 0x04;
inline constexpr uint8_t kPause = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;
}  // namespace held

// 0040:0096: prefix state, right-hand modifiers and the keyboard type.
namespace mode {
inline constexpr uint8_t kLastByteE1 = 0x01;
inline constexpr uint8_t kLastByteE0 = 0x02;
inline constexpr uint8_t kRightCtrl = 0x04;
inline constexpr uint8_t kRightAlt = 0x08;
inline constexpr uint8_t kEnhancedKeyboard = 0x10;
}  // namespace mode

// 0040:0097: the keyboard LEDs, mirroring the lock states.
namespace led {
inline constexpr uint8_t kScrollLock = 0x01;
inline constexpr uint8_t kNumLock = 0x02;
inline constexpr uint8_t kCapsLock = 0x04;
inline constexpr uint8_t kMask = 0x07;
}  // namespace led

// 0040:0071 bit 7: Ctrl+Break was pressed.
inline constexpr uint8_t kBreakPressed = 0x80;

// The key buffer: words (character low, scan code high) between the bounds at 0040:0080
// and 0040:0082, read at the head (001Ah) and written at the tail (001Ch).
// Store at the tail; false when the buffer is full and the key was not stored.
bool store_key(platform::Cpu& cpu, uint16_t key);
// The key at the head, left in the buffer: what the two reads of head and tail, and of
// the key when they differ, find.
std::optional<uint16_t> read_first_key(platform::Cpu& cpu);
// The same, with an empty buffer seen by the two reads at once when their interrupt
// points have nothing to do: the keyboard wait asks this on every tick it waits.
inline std::optional<uint16_t> first_key(platform::Cpu& cpu) {
  Machine& machine = machine_cpu(cpu).machine();
  constexpr AccessTime kTwoAccesses = kMemoryAccessTime * 2;
  constexpr uint32_t kHeadAt = common::kBdaLinear + BDA_OFFSET(keyboard_head);
  constexpr uint32_t kTailAt = common::kBdaLinear + BDA_OFFSET(keyboard_tail);
  if (machine.quiet_for(kTwoAccesses)) {
    const Memory& memory = machine.memory();
    if (memory.peek16(kHeadAt) == memory.peek16(kTailAt)) {
      machine.charge_quietly(kTwoAccesses);
      return std::nullopt;
    }
  }
  return read_first_key(cpu);
}
// Removes the key at the head; the buffer must not be empty.
void remove_first_key(platform::Cpu& cpu);
// Empties the buffer (head = tail = start).
void flush_keys(platform::Cpu& cpu);

// The short tone of a full buffer, through timer channel 2 and port 61h.
void sound_buffer_full_beep(platform::Cpu& cpu);

}  // namespace machine::keyboard_bios
