#include "editor/keys.h"

#include "platform/interrupt_call.h"

namespace editor {

namespace {
constexpr uint8_t kKeyboard = 0x16;
constexpr uint8_t kGreyKey = 0xE0;  // the character code of the grey cursor keys
constexpr uint8_t kShiftBits = 0x03;
constexpr uint8_t kCtrlBit = 0x04;

// Whether a key read with character E0h is a grey cursor key: they keep their keypad
// twins' scan codes. Any other key giving E0h typed that character.
bool is_grey_cursor_key(uint8_t scan) {
  return scan >= scan::kHome && scan <= scan::kDelete;
}
}  // namespace

Key read_key(platform::Cpu& cpu) {
  const platform::Registers key = platform::call_interrupt(cpu, kKeyboard, {.ax = 0x1000});
  const platform::Registers flags = platform::call_interrupt(cpu, kKeyboard, {.ax = 0x1200});
  Key k;
  k.scan = key.ah();
  k.character = key.al();
  // The grey keys with Ctrl give E0h too, with scan codes of their own.
  if (k.character == kGreyKey && k.scan != 0 &&
      (is_grey_cursor_key(k.scan) || k.scan >= scan::kCtrlLeft)) {
    k.character = 0;
  }
  k.shift = (flags.al() & kShiftBits) != 0;
  k.ctrl = (flags.al() & kCtrlBit) != 0;
  return k;
}

}  // namespace editor
