// The fields of the status display: lock-key labels with the layout title, the printer
// indicator, the date and the time, and the redraw of them all. Each keeps every
// register and draws nothing unless status_visible holds; the lock-key, date and time
// drawings are dropped while their busy_flags bit is set.
#pragma once

#include "platform/cpu.h"

namespace driver {

// " NumLock ", " CapsLock " and " Scroll " (26th-line mode only) and the title of the
// layout table at active_table while translation is on. Busy bit 01h.
void draw_lock_fields(platform::Cpu& cpu);
// Status cell 45: a shade that steps once per 256 swallowed printer characters while the
// printer is cut off, a blank otherwise. No busy bit.
void draw_printer_field(platform::Cpu& cpu);
// Weekday, day, month and year at status cell 47 + their position words. Busy bit 02h.
void draw_date(platform::Cpu& cpu);
// Hour, minutes, seconds and the a/p letter, from the BIOS tick count. Busy bit 04h.
void draw_time(platform::Cpu& cpu);
// Every field, with the time separators and the "m"; the disk light is left alone.
void draw_status_fields(platform::Cpu& cpu);

}  // namespace driver
