/*
 * Dispatches a hot-key event in two steps: the table in the image yields a handler number, which
 * then indexes kHandlers, so its order must match HotKeyHandlerNumber.
 */
#include "driver/keyboard/hot_key_handlers.h"

#include "driver/core/resident_layout.h"

namespace driver {

namespace {
using HotKeyHandler = void (*)(platform::Cpu&, HotKeyEvent);

// By handler number.
constexpr std::array<HotKeyHandler, kHotKeyHandlerCount> kHandlers = {
    clock_key, cyrillic_switch_key, font_switch_key, table_toggle_key, printer_key};
}  // namespace

void call_hot_key_handler(platform::Cpu& cpu, int hot_key, HotKeyEvent event) {
  // Entries are words: hot key 2 is read at kHotKeyHandlers + 4.
  const uint16_t number = cpu.read16(cpu.cs, static_cast<uint16_t>(kHotKeyHandlers + 2 * hot_key));
  if (number < kHandlers.size()) kHandlers[number](cpu, event);
}

}  // namespace driver
