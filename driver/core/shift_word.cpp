/*
 * Packs three byte-sized sources into one word, so that a caller can compare lock, shift and
 * translation state at once.
 */
#include "driver/core/shift_word.h"

#include "common/data_block_fields.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"

namespace driver {

uint16_t read_shift_word(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  uint8_t flags = cpu.read8(bios_data::kBdaSegment, bios_data::kShiftFlags);
  uint8_t held = cpu.read8(bios_data::kBdaSegment, bios_data::kShiftFlags2);
  uint8_t modes = static_cast<uint8_t>(block.get(common::field::kbd_flags_a) |
                                       block.get(common::field::kbd_flags_b));
  // Flags 02h, modes 04h and held 40h give 0002h | 0400h | 4000h = 4402h.
  return static_cast<uint16_t>(flags | ((modes & 0x0F) << 8) | ((held & 0xF0) << 8));
}

}  // namespace driver
