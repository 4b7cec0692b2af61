// The driver data block: the first 2A1h bytes of the driver's segment, which hold the
// whole configuration and all live state of the driver. In TVK.EXE the same bytes are
// the configuration store that the configurator edits. Every offset here is an offset
// in the driver's segment, which is also the first byte of the load image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/font_entry.h"
#include "common/layout_table.h"
#include "common/vector_table.h"

namespace common {

inline constexpr int kHotKeys = 5;
inline constexpr int kBorderChars = 8;
inline constexpr int kStatusColours = 6;
inline constexpr int kLayoutSlots = 3;
inline constexpr int kNameBytes = 4;  // length byte + three letters

#pragma pack(push, 1)
struct LockLabels {
  uint8_t caps_lock[11];   // " CapsLock "
  uint8_t num_lock[10];    // " NumLock "
  uint8_t scroll_lock[9];  // " Scroll "
  uint8_t blank[11];       // ten blanks, written where a lock is off
};

struct DataBlock {
  uint16_t video_seg;       // segment of the text screen, B000h or B800h
  uint16_t status_base;     // screen byte offset of status cell 0
  uint8_t mode_flags;       // ModeFlag bits
  uint16_t shift_snapshot;  // shift word at the end of the previous keyboard interrupt
  uint8_t busy_flags;       // BusyFlag bits: redraws under way
  uint8_t unused_08;
  uint8_t clock_day;
  uint8_t clock_month;
  uint16_t clock_year;
  uint8_t clock_weekday;  // 0 = Sunday
  uint8_t unused_0e;
  uint8_t clock_minutes;
  uint8_t clock_seconds;
  uint8_t unused_11[2];
  uint8_t beep_count;     // click pattern, shifted once a tick
  uint8_t speaker_saved;  // port 61h before the click
  uint16_t beep_divisor;  // timer channel 2 divisor of the click
  uint8_t key_event;      // a character key came during the held modifiers
  uint8_t unused_18[2];
  uint16_t config_version;      // kConfigVersion
  uint8_t initial_mode_flags;   // start value of mode_flags
  uint8_t font_switch_enabled;  // bit 0: soft fonts loaded and kept resident
  uint8_t layout_choice;        // built-in layout pair when no command letter is given
  uint16_t hot_keys[kHotKeys];  // CLOCK, CYRILLIC SWITCH, FONT SWITCH, table toggle, printer
  uint8_t border_chars[kBorderChars];
  uint16_t weekday_pos;
  uint16_t month_pos;
  uint16_t day_pos;
  uint16_t year_pos;
  uint8_t status_colours[kStatusColours];  // Border, Print OFF, LockKeys, Date, Time, Space
  uint16_t font_space_offset;
  FontEntry font_table[kFontSlots];
  uint8_t font_table_end;  // always 00h: ends a table whose four slots are all used
  uint8_t unused_82;
  LayoutTable layout_tables[kLayoutSlots];  // primary, alternate, Latin
  uint16_t shift_state;
  uint8_t kbd_flags_a;  // KbdFlagA bits
  uint8_t kbd_flags_b;  // KbdFlagB bits
  uint8_t unused_1e0[2];
  uint16_t window_offset;  // top-left cell of the 3-row status window
  uint16_t screen_bytes;   // rows x columns x 2; the 26th line starts here
  uint16_t row_bytes;      // columns x 2
  uint8_t char_height;     // points, with 9 counted as 8: the height of font to load
  uint8_t points;          // scan lines per character row as the BIOS reports it
  uint8_t rows;
  uint8_t last_scan_line;  // low byte of points x rows - 1
  uint16_t printer_count;
  uint16_t psp_seg;
  uint16_t active_table;    // offset of the layout table that translates
  uint16_t cyrillic_table;  // offset of the Cyrillic table the next switch activates
  uint8_t vga_vtotal_26;
  uint8_t vga_vretrace_26;
  VectorTable vector_table;
  uint8_t month_names[12][kNameBytes];
  uint8_t day_names[7][kNameBytes];
  LockLabels lock_labels;
  uint8_t reserved_29d[4];
};
#pragma pack(pop)

static_assert(sizeof(DataBlock) == 0x2A1);
static_assert(offsetof(DataBlock, mode_flags) == 0x04);
static_assert(offsetof(DataBlock, shift_snapshot) == 0x05);
static_assert(offsetof(DataBlock, clock_day) == 0x09);
static_assert(offsetof(DataBlock, clock_year) == 0x0B);
static_assert(offsetof(DataBlock, clock_minutes) == 0x0F);
static_assert(offsetof(DataBlock, beep_count) == 0x13);
static_assert(offsetof(DataBlock, beep_divisor) == 0x15);
static_assert(offsetof(DataBlock, key_event) == 0x17);
static_assert(offsetof(DataBlock, config_version) == 0x1A);
static_assert(offsetof(DataBlock, layout_choice) == 0x1E);
static_assert(offsetof(DataBlock, hot_keys) == 0x1F);
static_assert(offsetof(DataBlock, border_chars) == 0x29);
static_assert(offsetof(DataBlock, weekday_pos) == 0x31);
static_assert(offsetof(DataBlock, year_pos) == 0x37);
static_assert(offsetof(DataBlock, status_colours) == 0x39);
static_assert(offsetof(DataBlock, font_space_offset) == 0x3F);
static_assert(offsetof(DataBlock, font_table) == 0x41);
static_assert(offsetof(DataBlock, font_table_end) == 0x81);
static_assert(offsetof(DataBlock, layout_tables) == 0x83);
static_assert(offsetof(DataBlock, shift_state) == 0x1DC);
static_assert(offsetof(DataBlock, kbd_flags_a) == 0x1DE);
static_assert(offsetof(DataBlock, window_offset) == 0x1E2);
static_assert(offsetof(DataBlock, char_height) == 0x1E8);
static_assert(offsetof(DataBlock, last_scan_line) == 0x1EB);
static_assert(offsetof(DataBlock, psp_seg) == 0x1EE);
static_assert(offsetof(DataBlock, active_table) == 0x1F0);
static_assert(offsetof(DataBlock, vga_vtotal_26) == 0x1F4);
static_assert(offsetof(DataBlock, vector_table) == 0x1F6);
static_assert(offsetof(DataBlock, month_names) == 0x228);
static_assert(offsetof(DataBlock, day_names) == 0x258);
static_assert(offsetof(DataBlock, lock_labels) == 0x274);
static_assert(offsetof(DataBlock, lock_labels) + offsetof(LockLabels, num_lock) == 0x27F);
static_assert(offsetof(DataBlock, lock_labels) + offsetof(LockLabels, scroll_lock) == 0x289);
static_assert(offsetof(DataBlock, lock_labels) + offsetof(LockLabels, blank) == 0x292);
static_assert(offsetof(DataBlock, reserved_29d) == 0x29D);

inline constexpr uint16_t kDataBlockSize = sizeof(DataBlock);
inline constexpr uint16_t kConfigVersion = 31;

// The font space: loaded glyphs, packed from its first byte.
inline constexpr uint16_t kFontSpaceOffset = 0x10A7;
inline constexpr uint16_t kFontSpaceSize = 8192;

// The three layout slots.
inline constexpr uint16_t kLayoutTable1 = offsetof(DataBlock, layout_tables);
inline constexpr uint16_t kLayoutTable2 = kLayoutTable1 + kLayoutTableSize;
inline constexpr uint16_t kLayoutTable3 = kLayoutTable2 + kLayoutTableSize;
static_assert(kLayoutTable2 == 0xF6 && kLayoutTable3 == 0x169);

// Bits of mode_flags.
enum ModeFlag : uint8_t {
  kStatusOnScreen = 0x01,  // window or 26th line shown now
  kLine26Wanted = 0x02,    // re-show the 26th line after mode sets, scrolls, page selects
  kLine26Mode = 0x04,      // status fields on a 26th line instead of the window
  kPrinterCutOff = 0x08,
  kEgaClass = 0x10,  // the BIOS reports an 8x14 ROM font
  kAlternateFont = 0x20,
  kTextMode = 0x40,
  kVgaPresent = 0x80,  // the BIOS reports an 8x16 ROM font
};

// Bits of busy_flags.
enum BusyFlag : uint8_t {
  kDrawingLockFields = 0x01,
  kDrawingDate = 0x02,
  kDrawingTime = 0x04,
};

// Bits of kbd_flags_a and kbd_flags_b.
enum KbdFlag : uint8_t {
  kCyrillicOn = 0x04,  // in kbd_flags_b
  kLatinOff = 0x08,    // in kbd_flags_a
};

// Bit 0 of font_switch_enabled: soft fonts kept resident and loaded at mode sets. Start-up
// and the loader test this one bit alike, so fonts released at start-up are never loaded.
inline constexpr uint8_t kFontSwitchOn = 0x01;
constexpr bool font_switching_on(uint8_t font_switch_enabled) {
  return (font_switch_enabled & kFontSwitchOn) != 0;
}

}  // namespace common
