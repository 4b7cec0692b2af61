// INT 09h: decodes the scan code set 1 bytes of an enhanced keyboard into the shift
// flags at 0040:0017, 0040:0018 and 0040:0096 and the key words of the buffer.
#include <array>
#include <optional>

#include "machine/bios/bios.h"
#include "machine/bios/keyboard_bios.h"
#include "machine/bios/keyboard_codes.h"
#include "machine/fault.h"

namespace machine {

namespace {

using namespace keyboard_bios;

constexpr uint8_t kPrefixE0 = 0xE0;
constexpr uint8_t kPrefixE1 = 0xE1;
constexpr uint8_t kBreakBit = 0x80;
constexpr uint8_t kScanMask = 0x7F;

constexpr uint8_t kCtrlScan = 0x1D;
constexpr uint8_t kPrintScreenScan = 0x37;  // after E0
constexpr uint8_t kScrollLockScan = 0x46;   // with Ctrl: Break (Pause sends it after E0)
constexpr uint8_t kInsertScan = 0x52;
constexpr uint8_t kDeleteScan = 0x53;
constexpr uint16_t kCtrlPrintScreenWord = 0x7200;
constexpr uint16_t kBreakWord = 0x0000;
constexpr uint16_t kWarmBootFlag = 0x1234;

struct Stroke {
  uint8_t scan;
  bool extended;
  bool released;
};

uint8_t bda(platform::Cpu& cpu, uint16_t field) {
  return cpu.read8(common::kBdaSegment, field);
}
void set_bits(platform::Cpu& cpu, uint16_t field, uint8_t bits) {
  cpu.atomic8(common::kBdaSegment, field, platform::AtomicOp::kOr, bits);
}
void clear_bits(platform::Cpu& cpu, uint16_t field, uint8_t bits) {
  cpu.atomic8(common::kBdaSegment, field, platform::AtomicOp::kAnd, static_cast<uint8_t>(~bits));
}

// --- the keys that change the shift state ---

enum class ModifierKind : uint8_t {
  kShift,   // its bit in 0040:0017 is its held state
  kSided,   // Ctrl or Alt: one bit in 0040:0017 for both sides, a held bit per side
  kLock,    // toggles its 0040:0017 bit on the first make; held bit in 0040:0018
  kSysReq,  // held bit only; announced through INT 15h AH=85h
};

struct Modifier {
  uint8_t scan;
  bool extended;
  ModifierKind kind;
  uint8_t shift_bit;  // in 0040:0017
  uint16_t held_field;
  uint8_t held_bit;
};

constexpr auto kModifiers = std::to_array<Modifier>({
    {0x2A, false, ModifierKind::kShift, shift::kLeftShift, kShiftFlags, shift::kLeftShift},
    {0x36, false, ModifierKind::kShift, shift::kRightShift, kShiftFlags, shift::kRightShift},
    {0x1D, false, ModifierKind::kSided, shift::kCtrl, kHeldFlags, held::kLeftCtrl},
    {0x1D, true, ModifierKind::kSided, shift::kCtrl, kModeFlags, mode::kRightCtrl},
    {0x38, false, ModifierKind::kSided, shift::kAlt, kHeldFlags, held::kLeftAlt},
    {0x38, true, ModifierKind::kSided, shift::kAlt, kModeFlags, mode::kRightAlt},
    {0x3A, false, ModifierKind::kLock, shift::kCapsLock, kHeldFlags, held::kCapsLock},
    {0x45, false, ModifierKind::kLock, shift::kNumLock, kHeldFlags, held::kNumLock},
    {0x46, false, ModifierKind::kLock, shift::kScrollLock, kHeldFlags, held::kScrollLock},
    {0x54, false, ModifierKind::kSysReq, 0, kHeldFlags, held::kSysReq},
});

// The keyboard wraps grey keys in fake Shift codes (E0 2A, E0 AA, E0 36, E0 B6) so that
// software of the old keyboard sees the cursor function; they match no modifier here,
// as the Shift keys never come after E0, and no key of the grey table either.
const Modifier* find_modifier(const Stroke& s) {
  for (const Modifier& m : kModifiers) {
    if (m.scan == s.scan && m.extended == s.extended) return &m;
  }
  return nullptr;
}

bool is_held(platform::Cpu& cpu, const Modifier& m) {
  return bda(cpu, m.held_field) & m.held_bit;
}

// Ctrl and Alt stay down in 0040:0017 while either side is held.
bool any_side_held(platform::Cpu& cpu, uint8_t shift_bit) {
  for (const Modifier& m : kModifiers) {
    if (m.kind == ModifierKind::kSided && m.shift_bit == shift_bit && is_held(cpu, m)) return true;
  }
  return false;
}

void show_locks_on_leds(platform::Cpu& cpu) {
  uint8_t flags = bda(cpu, kShiftFlags);
  uint8_t leds = 0;
  if (flags & shift::kScrollLock) leds |= led::kScrollLock;
  if (flags & shift::kNumLock) leds |= led::kNumLock;
  if (flags & shift::kCapsLock) leds |= led::kCapsLock;
  uint8_t old = bda(cpu, kLedFlags);
  cpu.write8(common::kBdaSegment, kLedFlags, static_cast<uint8_t>((old & ~led::kMask) | leds));
}

void announce_system_request(platform::Cpu& cpu, bool released) {
  cpu.ax = released ? 0x8501 : 0x8500;
  cpu.interrupt(0x15);
}

void store_or_beep(platform::Cpu& cpu, uint16_t key) {
  if (!store_key(cpu, key)) sound_buffer_full_beep(cpu);
}

void press_modifier(platform::Cpu& cpu, const Modifier& m) {
  // A held lock key repeats its make code: only the first one toggles.
  if ((m.kind == ModifierKind::kLock || m.kind == ModifierKind::kSysReq) && is_held(cpu, m)) {
    return;
  }
  set_bits(cpu, m.held_field, m.held_bit);
  switch (m.kind) {
    case ModifierKind::kShift:
      break;
    case ModifierKind::kSided:
      set_bits(cpu, kShiftFlags, m.shift_bit);
      break;
    case ModifierKind::kLock:
      cpu.atomic8(common::kBdaSegment, kShiftFlags, platform::AtomicOp::kXor, m.shift_bit);
      show_locks_on_leds(cpu);
      break;
    case ModifierKind::kSysReq:
      announce_system_request(cpu, false);
      break;
  }
}

// Alt going up delivers a number typed on the keypad while it was down.
void deliver_alt_keypad_number(platform::Cpu& cpu) {
  uint8_t number = bda(cpu, kAltKeypad);
  if (number == 0) return;
  cpu.write8(common::kBdaSegment, kAltKeypad, 0);
  store_or_beep(cpu, number);
}

void release_modifier(platform::Cpu& cpu, const Modifier& m) {
  if (m.kind == ModifierKind::kSysReq && !is_held(cpu, m)) return;
  clear_bits(cpu, m.held_field, m.held_bit);
  switch (m.kind) {
    case ModifierKind::kShift:
    case ModifierKind::kLock:
      break;
    case ModifierKind::kSided:
      if (any_side_held(cpu, m.shift_bit)) break;
      clear_bits(cpu, kShiftFlags, m.shift_bit);
      if (m.shift_bit == shift::kAlt) deliver_alt_keypad_number(cpu);
      break;
    case ModifierKind::kSysReq:
      announce_system_request(cpu, true);
      break;
  }
}

// --- the keys that type ---

ShiftState shift_state(uint8_t flags) {
  return {
      .shift = (flags & (shift::kLeftShift | shift::kRightShift)) != 0,
      .ctrl = (flags & shift::kCtrl) != 0,
      .alt = (flags & shift::kAlt) != 0,
      .caps_lock = (flags & shift::kCapsLock) != 0,
      .num_lock = (flags & shift::kNumLock) != 0,
  };
}

// Ctrl+Break: the buffer is emptied, the break flag set, INT 1Bh told, and an empty word
// stored so that a program waiting for a key wakes up.
void control_break(platform::Cpu& cpu) {
  flush_keys(cpu);
  cpu.write8(common::kBdaSegment, kBreakFlag, kBreakPressed);
  cpu.interrupt(0x1B);
  store_or_beep(cpu, kBreakWord);
}

void print_screen(platform::Cpu& cpu, const ShiftState& state) {
  if (state.ctrl) {
    store_or_beep(cpu, kCtrlPrintScreenWord);
  } else if (!state.alt) {
    cpu.interrupt(0x05);
  }
}

// Ctrl+Pause arrives as E0 46; Ctrl+ScrollLock (46) breaks as on the older keyboard.
bool is_control_break(platform::Cpu& cpu, const Stroke& s) {
  return s.scan == kScrollLockScan && !s.released && (bda(cpu, kShiftFlags) & shift::kCtrl);
}

// Alt with a keypad digit builds a character code in 0040:0019, modulo 256.
void add_alt_keypad_digit(platform::Cpu& cpu, uint8_t digit) {
  uint8_t number = bda(cpu, kAltKeypad);
  cpu.write8(common::kBdaSegment, kAltKeypad, static_cast<uint8_t>(number * 10 + digit));
}

// Ctrl+Alt+Del: the BIOS marks the restart as a warm one (1234h at 0040:0072, which
// tells its power-on to skip the memory test), acknowledges the interrupt and starts
// again from power-on.
[[noreturn]] void warm_boot(platform::Cpu& cpu) {
  cpu.write16(common::kBdaSegment, BDA_OFFSET(reset_flag), kWarmBootFlag);
  cpu.out8(0x20, 0x20);
  throw WarmBoot{};
}

// Insert toggles when the key acts as Insert: the grey one always, the keypad one when
// it gives the cursor function; Alt makes either a plain key code.
bool acts_as_insert(const Stroke& s, const ShiftState& state) {
  if (s.scan != kInsertScan || state.alt) return false;
  return s.extended || state.shift == state.num_lock;
}

void press_key(platform::Cpu& cpu, const Stroke& s) {
  const ShiftState state = shift_state(bda(cpu, kShiftFlags));
  if (s.extended && s.scan == kPrintScreenScan) return print_screen(cpu, state);
  if (state.alt) {
    if (!s.extended) {
      if (auto digit = keypad_digit(s.scan)) return add_alt_keypad_digit(cpu, *digit);
    }
    cpu.write8(common::kBdaSegment, kAltKeypad, 0);
    if (state.ctrl && s.scan == kDeleteScan) warm_boot(cpu);
  }
  if (acts_as_insert(s, state)) {
    if (bda(cpu, kHeldFlags) & held::kInsert) return;  // typematic repeat
    set_bits(cpu, kHeldFlags, held::kInsert);
    cpu.atomic8(common::kBdaSegment, kShiftFlags, platform::AtomicOp::kXor, shift::kInsert);
  }
  if (auto key = key_word(s.scan, s.extended, state)) store_or_beep(cpu, *key);
}

void release_key(platform::Cpu& cpu, const Stroke& s) {
  if (s.scan == kInsertScan) clear_bits(cpu, kHeldFlags, held::kInsert);
}

void decode(platform::Cpu& cpu, uint8_t byte) {
  const uint8_t mode_flags = bda(cpu, kModeFlags);
  if (byte == kPrefixE0 || byte == kPrefixE1) {
    uint8_t prefix = byte == kPrefixE0 ? mode::kLastByteE0 : mode::kLastByteE1;
    cpu.write8(common::kBdaSegment, kModeFlags, static_cast<uint8_t>(mode_flags | prefix));
    return;
  }
  const Stroke s{static_cast<uint8_t>(byte & kScanMask), (mode_flags & mode::kLastByteE0) != 0,
                 (byte & kBreakBit) != 0};
  if (mode_flags & mode::kLastByteE1) {
    // Pause sends E1 1D 45 E1 9D C5; the Ctrl code after E1 is no Ctrl, and the
    // NumLock code that follows it ends the sequence. This machine does not pause.
    if (s.scan != kCtrlScan) clear_bits(cpu, kModeFlags, mode::kLastByteE1);
    return;
  }
  if (s.extended) clear_bits(cpu, kModeFlags, mode::kLastByteE0);
  if (is_control_break(cpu, s)) return control_break(cpu);
  if (const Modifier* m = find_modifier(s)) {
    return s.released ? release_modifier(cpu, *m) : press_modifier(cpu, *m);
  }
  if (s.released) return release_key(cpu, s);
  press_key(cpu, s);
}

// Bytes the keyboard sends about itself rather than about keys: acknowledge, resend,
// overrun.
bool is_keyboard_reply(uint8_t byte) {
  return byte == 0xFA || byte == 0xFE || byte == 0x00 || byte == 0xFF;
}

// INT 15h AH=4Fh lets the system see each byte first: with carry set it hands back the
// byte to use in AL, with carry clear the byte is dropped.
std::optional<uint8_t> intercept(platform::Cpu& cpu, uint8_t byte) {
  cpu.set_ah(0x4F);
  cpu.set_al(byte);
  cpu.set_carry(true);
  cpu.interrupt(0x15);
  if (!cpu.carry()) return std::nullopt;
  return cpu.al();
}

void restore_general_registers(platform::Cpu& cpu, const platform::Registers& saved) {
  cpu.ax = saved.ax;
  cpu.bx = saved.bx;
  cpu.cx = saved.cx;
  cpu.dx = saved.dx;
  cpu.si = saved.si;
  cpu.di = saved.di;
  cpu.bp = saved.bp;
  cpu.ds = saved.ds;
  cpu.es = saved.es;
}

}  // namespace

void keyboard_interrupt(platform::Cpu& cpu) {
  // A hook may call this handler as a subroutine: it gets its registers back, as from
  // the PUSHes and POPs of a ROM handler.
  const platform::Registers saved = cpu;
  const uint8_t byte = cpu.in8(0x60);
  if (!is_keyboard_reply(byte)) {
    if (auto kept = intercept(cpu, byte)) decode(cpu, *kept);
  }
  cpu.cli();
  cpu.out8(0x20, 0x20);
  restore_general_registers(cpu, saved);
}

}  // namespace machine
