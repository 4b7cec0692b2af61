// The five hot-key handlers and the resident table that names them. Each handler takes
// the event and keeps every register; all act on kHkTap only, except clock_key in window
// mode, which shows the status window from the press to the release.
#pragma once

#include <array>
#include <cstdint>

#include "common/data_block.h"
#include "driver/keyboard/hot_keys.h"
#include "platform/cpu.h"

namespace driver {

void clock_key(platform::Cpu& cpu, HotKeyEvent event);
void cyrillic_switch_key(platform::Cpu& cpu, HotKeyEvent event);
void font_switch_key(platform::Cpu& cpu, HotKeyEvent event);
void table_toggle_key(platform::Cpu& cpu, HotKeyEvent event);
void printer_key(platform::Cpu& cpu, HotKeyEvent event);

// The entries of hot_key_handlers are handler numbers, so that the table in the image
// says which handler serves each hot key.
enum HotKeyHandlerNumber : uint16_t {
  kClockKeyHandler,
  kCyrillicSwitchKeyHandler,
  kFontSwitchKeyHandler,
  kTableToggleKeyHandler,
  kPrinterKeyHandler,
  kHotKeyHandlerCount
};

// The table as the image holds it: each hot key served by its own handler.
inline constexpr std::array<uint16_t, common::kHotKeys> kHotKeyHandlerEntries = {
    kClockKeyHandler, kCyrillicSwitchKeyHandler, kFontSwitchKeyHandler, kTableToggleKeyHandler,
    kPrinterKeyHandler};

// Calls the handler that hot_key_handlers names for `hot_key`; a number that names no
// handler calls nothing.
void call_hot_key_handler(platform::Cpu& cpu, int hot_key, HotKeyEvent event);

}  // namespace driver
