// The clock services on hostile registers: INT 1Ah (tick count, time and date of the
// real-time clock) and DOS's date and time functions, mixed with ticks through midnight.
// Whatever was asked, the clock must afterwards read as a real date and time of day, and
// the tick count stays within a day: a wrong value here shows in `date`, in the driver's
// clock and in every file's time stamp.
//
// The input is a list of calls, five bytes each: which call, then CX and DX.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/bios_data_area.h"
#include "frontends/native_programs.h"
#include "fuzz_machine.h"
#include "machine/calendar.h"
#include "machine/machine.h"

namespace {

using platform::Registers;

constexpr int kMaxCalls = 64;

int from_bcd(uint8_t b) {
  if ((b >> 4) > 9 || (b & 0x0F) > 9) std::abort();  // the clock must answer in BCD
  return (b >> 4) * 10 + (b & 0x0F);
}

void check_clock(machine::Machine& m) {
  Registers in;
  in.ax = 0x0400;
  Registers out = m.run_interrupt(0x1A, in);
  const machine::CalendarDate rtc{from_bcd(out.ch()) * 100 + from_bcd(out.cl()), from_bcd(out.dh()),
                                  from_bcd(out.dl())};
  if (!machine::is_valid_date(rtc)) std::abort();

  in.ax = 0x0200;
  out = m.run_interrupt(0x1A, in);
  if (from_bcd(out.ch()) > 23 || from_bcd(out.cl()) > 59 || from_bcd(out.dh()) > 59) std::abort();

  in.ax = 0x0000;
  out = m.run_interrupt(0x1A, in);
  if (((static_cast<uint32_t>(out.cx) << 16) | out.dx) >= common::kTicksPerDay) std::abort();

  in.ax = 0x2A00;
  out = m.run_interrupt(0x21, in);
  const machine::CalendarDate dos{out.cx, out.dh(), out.dl()};
  if (!machine::is_valid_date(dos) || out.al() != machine::weekday(dos)) std::abort();

  in.ax = 0x2C00;
  out = m.run_interrupt(0x21, in);
  if (out.ch() > 23 || out.cl() > 59 || out.dh() > 59 || out.dl() > 99) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  machine::MachineConfig config;
  config.drive = fuzzing::scratch_folder();
  config.start = {2026, 12, 31, 23, 59, 50};
  machine::Machine m(config, frontends::native_programs());
  m.power_on();

  for (int call = 0; call < kMaxCalls && size >= 5; ++call, data += 5, size -= 5) {
    Registers in;
    in.cx = static_cast<uint16_t>(data[1] | data[2] << 8);
    in.dx = static_cast<uint16_t>(data[3] | data[4] << 8);
    switch (data[0] % 4) {
      case 0: {  // any INT 1Ah function but setting the count (below, within a day)
        const int function = data[0] / 4 % 8;
        in.ax = static_cast<uint16_t>((function == 1 ? 0 : function) << 8);
        m.run_interrupt(0x1A, in);
        break;
      }
      case 1:  // DOS set date (2Bh) or time (2Dh)
        in.ax = (data[0] & 4) != 0 ? 0x2B00 : 0x2D00;
        m.run_interrupt(0x21, in);
        break;
      case 2:  // a tick of the timer, the count first set near its end of day
        if ((data[0] & 4) != 0) {
          in.ax = 0x0100;
          in.cx = 0x0018;
          in.dx = static_cast<uint16_t>(0x00AC + (data[3] & 3));
          m.run_interrupt(0x1A, in);
        }
        m.run_interrupt(0x08, {});
        break;
      default: {  // the tick count set to any time of the day
        const uint32_t ticks =
            ((static_cast<uint32_t>(in.cx) << 16) | in.dx) % common::kTicksPerDay;
        in.ax = 0x0100;
        in.cx = static_cast<uint16_t>(ticks >> 16);
        in.dx = static_cast<uint16_t>(ticks);
        m.run_interrupt(0x1A, in);
        break;
      }
    }
    check_clock(m);
  }
  return 0;
}
