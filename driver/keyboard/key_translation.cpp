#include "driver/keyboard/key_translation.h"

#include "common/data_block_fields.h"
#include "common/layout_table.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"

namespace driver {

namespace {
constexpr uint8_t kShiftHeld = 0x03;  // right or left Shift, in 0040:0017
constexpr uint8_t kCtrlOrAlt = 0x0C;
constexpr uint8_t kCapsLockOn = 0x40;
// Characters by which the BIOS marks a grey key (E0h) and an Alt combination only the
// enhanced keyboard has (F0h), as long as the scan code is not 00h.
constexpr uint8_t kGreyKeyMark = 0xE0;
constexpr uint8_t kEnhancedOnlyMark = 0xF0;
}  // namespace

bool translation_on(platform::Cpu& cpu) {
  namespace f = common::field;
  common::ResidentBlock block = driver_block(cpu);
  if (block.get(f::kbd_flags_b) & common::kCyrillicOn) return true;
  return (block.get(f::kbd_flags_a) & common::kLatinOff) == 0;
}

void translate_key(platform::Cpu& cpu, uint16_t entry) {
  using bios_data::kBdaSegment;
  if (!translation_on(cpu)) return;
  const uint16_t scan_byte = static_cast<uint16_t>(entry + 1);
  const uint8_t scan = cpu.read8(kBdaSegment, scan_byte);
  if (scan < common::kFirstLayoutScanCode || scan > common::kLastLayoutScanCode) return;
  const uint8_t flags = cpu.read8(kBdaSegment, bios_data::kShiftFlags);
  if (flags & kCtrlOrAlt) return;

  const uint16_t table = driver_block(cpu).get(common::field::active_table);
  const uint16_t shift_entry = static_cast<uint16_t>(table + common::layout_key_index(scan));
  const uint16_t plain_entry = static_cast<uint16_t>(shift_entry + common::kLayoutKeys);
  const uint8_t with_shift = cpu.read8(cpu.cs, shift_entry);
  const uint8_t plain = cpu.read8(cpu.cs, plain_entry);
  bool shift = (flags & kShiftHeld) != 0;
  // CapsLock exchanges the halves only for a key that is a letter in both.
  if (is_letter(with_shift) && is_letter(plain) && (flags & kCapsLockOn)) shift = !shift;

  const uint8_t result = shift ? with_shift : plain;
  if (result == common::kKeepBiosCharacter) return;
  cpu.write8(kBdaSegment, entry, result);
  if (result == kGreyKeyMark || result == kEnhancedOnlyMark) {
    cpu.write8(kBdaSegment, scan_byte, 0x00);
  }
}

}  // namespace driver
