// The lock-key labels and the title of the layout table in use.
#include "common/data_block_fields.h"
#include "common/layout_table.h"
#include "driver/core/driver_block.h"
#include "driver/core/shift_word.h"
#include "driver/status/busy_bits.h"
#include "driver/status/field_entries.h"
#include "driver/status/status_cell_map.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"

namespace driver {

namespace f = common::field;

namespace {
// Bits of the shift word.
constexpr uint16_t kScrollLockOn = 0x0010;
constexpr uint16_t kNumLockOn = 0x0020;
constexpr uint16_t kCapsLockOn = 0x0040;
// The driver's flags lie in the high byte of the shift word, so their byte masks move up by 8.
constexpr uint16_t kCyrillicOn = common::kCyrillicOn << 8;
constexpr uint16_t kLatinOff = common::kLatinOff << 8;

// A lock label's cell, the offset of its length-prefixed text in the data block and the shift-word
// bit that chooses between that text and blanks.
struct LockLabel {
  StatusCell at;
  uint16_t label;
  uint16_t bit;
};
constexpr LockLabel kLockLabels[] = {
    {cells::kCapsLock, f::caps_lock_label, kCapsLockOn},
    {cells::kNumLock, f::num_lock_label, kNumLockOn},
    {cells::kScrollLock, f::scroll_lock_label, kScrollLockOn},
};
}  // namespace

void draw_lock_fields(platform::Cpu& cpu) {
  if (!status_visible(cpu)) return;
  draw_lock_fields_guarded(cpu);
}

// The labels lie left of the window, so window mode shows the title alone.
void draw_lock_fields_guarded(platform::Cpu& cpu) {
  // From here on every path must reach the release at the end; a return in between would leave the
  // bit taken and block all later drawings of these fields.
  if (!take_busy_bit(cpu, common::kDrawingLockFields)) return;
  common::ResidentBlock block = driver_block(cpu);
  const uint16_t w = read_shift_word(cpu);
  if (block.has_mode(common::kLine26Mode)) {
    for (const LockLabel& l : kLockLabels) {
      put_label(cpu, l.at, l.label, kLockKeysColour, (w & l.bit) != 0);
    }
  }
  // The same rule as translation_on: with both bits clear the national table is in use and its
  // title shows; with latin_off alone the title is blanked, although active_table still names a
  // table.
  const bool translating = (w & kCyrillicOn) != 0 || (w & kLatinOff) == 0;
  const uint16_t title =
      static_cast<uint16_t>(block.get(f::active_table) + common::kLayoutTitleOffset);
  put_label(cpu, cells::kLayoutTitle, title, kLockKeysColour, translating);
  release_busy_bit(cpu, common::kDrawingLockFields);
}

}  // namespace driver
