// INT 16h: the keyboard service of an AT BIOS with an enhanced keyboard.
#include <array>
#include <optional>

#include "machine/bios/bios.h"
#include "machine/bios/keyboard_bios.h"
#include "machine/bios/keyboard_codes.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {

using namespace keyboard_bios;

// The standard functions (00h, 01h) answer as for the old keyboard: grey keys look like
// their keypad twins and keys the old keyboard lacks are skipped.
std::optional<uint16_t> as_standard_key(uint16_t key) {
  const uint8_t scan = platform::Registers::high(key);
  const uint8_t character = platform::Registers::low(key);
  if (scan == kGreyKeypadScan) {
    constexpr uint8_t kEnterScan = 0x1C, kSlashScan = 0x35;
    bool enter = character == '\r' || character == '\n';
    return platform::Registers::with_high(key, enter ? kEnterScan : kSlashScan);
  }
  constexpr uint8_t kLastStandardScan = 0x84;  // Ctrl+PgUp; F11, F12 and beyond are new
  if (scan > kLastStandardScan) return std::nullopt;
  if (scan == 0) return key;  // a character typed as an Alt+keypad number
  if (character == kEnhancedOnlyCharacter) return std::nullopt;
  if (character == kGreyKeyCharacter) return platform::Registers::with_low(key, 0);
  return key;
}

// The enhanced functions (10h, 11h) give every key; the mark of the enhanced-only Alt
// combinations becomes 00h.
std::optional<uint16_t> as_enhanced_key(uint16_t key) {
  if (platform::Registers::low(key) == kEnhancedOnlyCharacter &&
      platform::Registers::high(key) != 0) {
    return platform::Registers::with_low(key, 0);
  }
  return key;
}

using KeyView = std::optional<uint16_t> (*)(uint16_t);

// The first key this view shows, dropping the ones it skips; nothing if none is left.
std::optional<uint16_t> first_shown_key(platform::Cpu& cpu, KeyView view) {
  while (auto key = first_key(cpu)) {
    if (auto shown = view(*key)) return shown;
    remove_first_key(cpu);
  }
  return std::nullopt;
}

void read_key(platform::Cpu& cpu, KeyView view) {
  auto& waiting = static_cast<MachineCpu&>(cpu);
  for (;;) {
    cpu.cli();  // the keyboard interrupt stores at the tail while we look at the head
    if (auto key = first_shown_key(cpu, view)) {
      remove_first_key(cpu);
      cpu.ax = *key;
      return;
    }
    waiting.machine().wait_for_input(waiting);
  }
}

void check_key(platform::Cpu& cpu, KeyView view) {
  const uint16_t saved = cpu.save_flags();
  cpu.cli();
  auto key = first_shown_key(cpu, view);
  cpu.restore_interrupt_flag(saved);
  if (key) cpu.ax = *key;
  cpu.set_zero(!key);
  if (!key) machine_of(cpu).input_polled(static_cast<MachineCpu&>(cpu));
  return_status_flags(cpu);
}

void read_standard_key(platform::Cpu& cpu) {
  read_key(cpu, as_standard_key);
}
void check_standard_key(platform::Cpu& cpu) {
  check_key(cpu, as_standard_key);
}
void read_enhanced_key(platform::Cpu& cpu) {
  read_key(cpu, as_enhanced_key);
}
void check_enhanced_key(platform::Cpu& cpu) {
  check_key(cpu, as_enhanced_key);
}

void shift_flags(platform::Cpu& cpu) {
  cpu.set_al(cpu.read8(common::kBdaSegment, kShiftFlags));
}

// AH packs which side of Ctrl and Alt is held and which lock keys are held.
void extended_shift_flags(platform::Cpu& cpu) {
  const uint8_t held_keys = cpu.read8(common::kBdaSegment, kHeldFlags);
  const uint8_t mode_flags = cpu.read8(common::kBdaSegment, kModeFlags);
  constexpr uint8_t kHeldAsIs =
      held::kLeftCtrl | held::kLeftAlt | held::kScrollLock | held::kNumLock | held::kCapsLock;
  constexpr uint8_t kRightSides = mode::kRightCtrl | mode::kRightAlt;
  constexpr uint8_t kSysReqHeldInAh = 0x80;
  auto ah = static_cast<uint8_t>((held_keys & kHeldAsIs) | (mode_flags & kRightSides));
  if (held_keys & held::kSysReq) ah |= kSysReqHeldInAh;
  cpu.set_ah(ah);
  cpu.set_al(cpu.read8(common::kBdaSegment, kShiftFlags));
}

// Typematic rate and delay: passed to the keyboard (F3h and the rate byte), which
// repeats as its host tells it anyway.
void set_typematic(platform::Cpu& cpu) {
  constexpr uint8_t kSetRateAndDelay = 0x05;
  if (cpu.al() != kSetRateAndDelay) return;
  cpu.out8(0x60, 0xF3);
  cpu.out8(0x60, static_cast<uint8_t>((cpu.bh() & 0x03) << 5 | (cpu.bl() & 0x1F)));
}

// CH scan code, CL character, as if typed; AL=1 when the buffer is full.
void store_keystroke(platform::Cpu& cpu) {
  const uint16_t saved = cpu.save_flags();
  cpu.cli();
  bool stored = store_key(cpu, cpu.cx);
  cpu.restore_interrupt_flag(saved);
  cpu.set_al(stored ? 0 : 1);
}

struct Function {
  uint8_t number;
  void (*run)(platform::Cpu&);
};

constexpr auto kFunctions = std::to_array<Function>({
    {0x00, read_standard_key},
    {0x01, check_standard_key},
    {0x02, shift_flags},
    {0x03, set_typematic},
    {0x05, store_keystroke},
    {0x10, read_enhanced_key},
    {0x11, check_enhanced_key},
    {0x12, extended_shift_flags},
});

}  // namespace

void keyboard_service(platform::Cpu& cpu) {
  for (const Function& f : kFunctions) {
    if (f.number == cpu.ah()) return f.run(cpu);
  }
  // Other functions are not there: registers come back as they were.
  note_unsupported(cpu, "INT 16h");
}

}  // namespace machine
