// CLOCK: in 26th-line mode a tap shows the line and the next tap hides it; in window
// mode the status window is shown from the press of the combination to its release.
#include "driver/core/driver_block.h"
#include "driver/keyboard/hot_key_handlers.h"
#include "driver/status/status_cells.h"
#include "driver/status/status_fields.h"
#include "driver/status/status_line.h"
#include "driver/status/status_window.h"

namespace driver {

namespace {
void toggle_status_line(platform::Cpu& cpu, common::ResidentBlock& block) {
  constexpr uint8_t kShownAndWanted = common::kStatusOnScreen | common::kLine26Wanted;
  if (!block.has_mode(common::kStatusOnScreen)) {
    block.set_mode_bits(kShownAndWanted);
    show_status_line(cpu);
  } else {
    hide_status_line(cpu);
    block.clear_mode_bits(kShownAndWanted);
  }
}

void hold_status_window(platform::Cpu& cpu, common::ResidentBlock& block, HotKeyEvent event) {
  if (!status_screen_ok(cpu)) return;
  if (event == kHkPress) {
    if (block.has_mode(common::kStatusOnScreen)) return;
    open_status_window(cpu);
    block.set_mode_bits(common::kStatusOnScreen);
    draw_status_fields(cpu);
    return;
  }
  // Also when a mode set has cleared bit 01h meanwhile: the saved cells still go back.
  block.clear_mode_bits(common::kStatusOnScreen);
  close_status_window(cpu);
}
}  // namespace

void clock_key(platform::Cpu& cpu, HotKeyEvent event) {
  common::ResidentBlock block = driver_block(cpu);
  if (block.has_mode(common::kLine26Mode)) {
    if (event == kHkTap) toggle_status_line(cpu, block);
    return;
  }
  hold_status_window(cpu, block, event);
}

}  // namespace driver
