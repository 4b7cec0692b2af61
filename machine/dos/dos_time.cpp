// INT 21h date and time, 2Ah-2Dh, kept by the BIOS: the date in the real-time clock,
// the time of day as the tick count (INT 1Ah).
#include "machine/calendar.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/dos_clock.h"

namespace machine {

namespace {
// Packs the last two decimal digits with the tens in the high nibble: 47 becomes 47h. Anything
// above 99 loses its upper digits, so a year has to be split before it comes here.
uint8_t to_bcd(int v) {
  return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10));
}
int from_bcd(uint8_t b) {
  return (b >> 4) * 10 + (b & 0x0F);
}

void get_date(DosCall& c) {  // 2Ah
  platform::Registers r;
  r.ax = 0x0400;
  platform::Registers rtc = call_interrupt(c.cpu, 0x1A, r);
  // The clock returns century and year as separate BCD bytes: CH=19h and CL=95h give 19 * 100 + 95
  // = 1995.
  CalendarDate d{from_bcd(rtc.ch()) * 100 + from_bcd(rtc.cl()), from_bcd(rtc.dh()),
                 from_bcd(rtc.dl())};
  c.cpu.cx = static_cast<uint16_t>(d.year);
  c.cpu.set_dh(static_cast<uint8_t>(d.month));
  c.cpu.set_dl(static_cast<uint8_t>(d.day));
  c.cpu.set_al(static_cast<uint8_t>(weekday(d)));
}

void set_date(DosCall& c) {  // 2Bh
  CalendarDate d{c.cpu.cx, c.cpu.dh(), c.cpu.dl()};
  // Checked before INT 1Ah is called, so a refused date leaves the clock as it was.
  if (!is_valid_date(d)) {
    c.cpu.set_al(0xFF);
    return;
  }
  platform::Registers r;
  r.ax = 0x0500;
  // 1995 splits into 19 and 95 and goes out as CX=1995h; December 31 goes out as DX=1231h.
  r.cx = static_cast<uint16_t>(to_bcd(d.year / 100) << 8 | to_bcd(d.year % 100));
  r.dx = static_cast<uint16_t>(to_bcd(d.month) << 8 | to_bcd(d.day));
  call_interrupt(c.cpu, 0x1A, r);
  c.cpu.set_al(0x00);
}

void get_time(DosCall& c) {  // 2Ch
  platform::Registers r;
  r.ax = 0x0000;
  platform::Registers ticks = call_interrupt(c.cpu, 0x1A, r);
  // The tick count comes back with its high word in CX, the same split set_time uses.
  TimeOfDay t = time_from_ticks(static_cast<uint32_t>(ticks.cx) << 16 | ticks.dx);
  c.cpu.set_ch(static_cast<uint8_t>(t.hour));
  c.cpu.set_cl(static_cast<uint8_t>(t.minute));
  c.cpu.set_dh(static_cast<uint8_t>(t.second));
  c.cpu.set_dl(static_cast<uint8_t>(t.hundredths));
}

void set_time(DosCall& c) {  // 2Dh
  TimeOfDay t{c.cpu.ch(), c.cpu.cl(), c.cpu.dh(), c.cpu.dl()};
  if (!is_valid_time(t)) {
    c.cpu.set_al(0xFF);
    return;
  }
  // A tick lasts about 55 ms, so get_time cannot give back every hundredth exactly as it was set.
  uint32_t ticks = ticks_from_time(t);
  platform::Registers r;
  r.ax = 0x0100;
  r.cx = static_cast<uint16_t>(ticks >> 16);
  r.dx = static_cast<uint16_t>(ticks);
  call_interrupt(c.cpu, 0x1A, r);
  c.cpu.set_al(0x00);
}
}  // namespace

void add_time_functions(DosFunctionTable& t) {
  t[0x2A] = get_date;
  t[0x2B] = set_date;
  t[0x2C] = get_time;
  t[0x2D] = set_time;
}

}  // namespace machine
