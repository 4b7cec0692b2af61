#include "driver/keyboard/hot_key_machine.h"

#include <cstdlib>

#include "common/data_block_fields.h"
#include "driver/core/bios_data.h"
#include "driver/core/driver_block.h"
#include "driver/core/resident_layout.h"
#include "driver/core/shift_word.h"
#include "driver/keyboard/hot_key_handlers.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"

namespace driver {

namespace {
namespace f = common::field;

// Lock states (ScrollLock, NumLock, CapsLock, Insert) and cyrillic_on.
constexpr uint16_t kLockFieldBits = 0x04F0;

common::Field<uint16_t> hot_key_time(int i) {
  return {static_cast<uint16_t>(kHotKeyTimes + 2 * i)};
}

// Whether the change from `prev` to `cur` can make hot-key events. A character key
// typed while modifiers were held (key_event) spoils the combination: its releases
// make no event until a modifier is added again or all are up.
bool scan_wanted(common::ResidentBlock& block, uint16_t cur, uint16_t prev) {
  if (cur == prev) {
    if (cur == 0) block.set(f::key_event, 0);
    return false;
  }
  if (block.get(f::key_event) == 0) return true;
  if (cur == 0) {
    block.set(f::key_event, 0);
    return false;
  }
  if (cur & ~prev) {
    block.set(f::key_event, 0);
    return true;
  }
  return false;
}

// Ticks between a press and now, as the absolute 16-bit difference: a tap across the
// wrap of the count's low word stays a tap.
int ticks_since(uint16_t pressed, uint16_t tick) {
  return std::abs(static_cast<int16_t>(static_cast<uint16_t>(tick - pressed)));
}

void scan_hot_keys(platform::Cpu& cpu, common::ResidentBlock& block, uint16_t cur, uint16_t prev) {
  const uint16_t tick = cpu.read16(bios_data::kBdaSegment, bios_data::kTickCount);
  for (int i = 0; i < common::kHotKeys; ++i) {
    const uint16_t code = block.get(f::hot_key(i));
    uint8_t event = 0;
    if (cur == code) {
      block.set(hot_key_time(i), tick);
      event = kHkPress;
    } else if (prev == code && (prev & ~cur)) {
      event = ticks_since(block.get(hot_key_time(i)), tick) <= kTapTicks ? kHkTap : kHkRelease;
    }
    if (event != 0) call_hot_key_handler(cpu, i, static_cast<HotKeyEvent>(event));
  }
}
}  // namespace

void run_hot_key_machine(platform::Cpu& cpu) {
  common::ResidentBlock block = driver_block(cpu);
  const uint16_t cur = read_shift_word(cpu) & kHotKeyMask;
  block.set(f::shift_state, cur);
  const uint16_t prev = block.get(f::shift_snapshot) & kHotKeyMask;

  if (scan_wanted(block, cur, prev)) scan_hot_keys(cpu, block, cur, prev);
  // After the first key of a combination went up, the others make no event.
  if (prev & ~cur) block.set(f::key_event, cur != 0 ? 1 : 0);

  const uint16_t full = read_shift_word(cpu);
  if ((full ^ block.get(f::shift_snapshot)) & kLockFieldBits) {
    check_status_line(cpu);
    draw_lock_fields(cpu);
  }
  block.set(f::shift_snapshot, full);
}

}  // namespace driver
