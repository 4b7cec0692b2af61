// Transl. Table toggle: in Cyrillic mode between layout tables 1 and 2, with
// cyrillic_table following, so that a later return to Cyrillic lands on the table used
// last; in Latin mode between Latin plain and Latin national (layout table 3).
#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/keyboard/hot_key_handlers.h"

namespace driver {

namespace {
// A bit of shift_snapshot that the lock-field refresh of this interrupt compares.
constexpr uint16_t kSnapshotCyrillicBit = uint16_t{common::kCyrillicOn} << 8;
}  // namespace

void table_toggle_key(platform::Cpu& cpu, HotKeyEvent event) {
  namespace f = common::field;
  if (event != kHkTap) return;
  common::ResidentBlock block = driver_block(cpu);
  if (block.get(f::kbd_flags_b) & common::kCyrillicOn) {
    const uint16_t next = block.get(f::active_table) == common::kLayoutTable1
                              ? common::kLayoutTable2
                              : common::kLayoutTable1;
    block.set(f::cyrillic_table, next);
    block.set(f::active_table, next);
  } else {
    const uint8_t before =
        cpu.atomic8(cpu.cs, f::kbd_flags_a.offset, platform::AtomicOp::kXor, common::kLatinOff);
    const bool plain_now = (before & common::kLatinOff) == 0;
    block.set(f::active_table, plain_now ? block.get(f::cyrillic_table) : common::kLayoutTable3);
  }
  // Neither a new table nor latin_off shows in the compared bits of the shift word;
  // a flipped snapshot bit makes the end of this interrupt redraw the layout title.
  cpu.atomic16(cpu.cs, f::shift_snapshot.offset, platform::AtomicOp::kXor, kSnapshotCyrillicBit);
}

}  // namespace driver
