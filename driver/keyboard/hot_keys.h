// Hot keys: combinations of modifier keys, recognised from the shift word rather than
// from scan codes. A hot-key code is a shift word masked with F00Fh (the four modifier
// bits and the four lock-key-held bits); FFFFh, which no masked shift word can equal,
// turns a hot key off.
#pragma once

#include <cstdint>

namespace driver {

inline constexpr uint16_t kHotKeyMask = 0xF00F;
inline constexpr uint16_t kHotKeyOff = 0xFFFF;
static_assert((kHotKeyOff & kHotKeyMask) != kHotKeyOff);

// A release this many ticks or fewer after the press is a tap.
inline constexpr int kTapTicks = 5;

// What a hot-key handler is told.
enum HotKeyEvent : uint8_t {
  kHkPress = 1,    // the modifiers have just become exactly the hot key
  kHkRelease = 2,  // a key of it went up more than kTapTicks after the press
  kHkTap = 4,      // a key of it went up within kTapTicks
};

// The hot keys in the order of hot_keys, hot_key_handlers and hot_key_times.
enum HotKey : uint8_t {
  kClockHotKey,
  kCyrillicSwitchHotKey,
  kFontSwitchHotKey,
  kTableToggleHotKey,
  kPrinterHotKey,
};

}  // namespace driver
