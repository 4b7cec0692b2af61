// INT 08h (the timer tick) and INT 1Ah (time of day and the real-time clock).
#include "common/bios_data_area.h"
#include "machine/bios/bios.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"

namespace machine {

namespace {
uint8_t to_bcd(int v) {
  return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10));
}
int from_bcd(uint8_t b) {
  return (b >> 4) * 10 + (b & 0x0F);
}
bool is_bcd(uint8_t b) {
  return (b >> 4) <= 9 && (b & 0x0F) <= 9;
}
constexpr uint16_t kTicks = BDA_OFFSET(timer_ticks);
constexpr uint16_t kOverflow = BDA_OFFSET(timer_overflow);
}  // namespace

namespace {
// The count's two reads and two writes, one access each.
void count_tick(MachineCpu& cpu) {
  uint32_t ticks = cpu.read16(common::kBdaSegment, kTicks) |
                   (static_cast<uint32_t>(cpu.read16(common::kBdaSegment, kTicks + 2)) << 16);
  ++ticks;
  if (ticks >= common::kTicksPerDay) {
    ticks = 0;
    cpu.write8(common::kBdaSegment, kOverflow, 1);
    cpu.machine().advance_rtc_date();
  }
  cpu.write16(common::kBdaSegment, kTicks, static_cast<uint16_t>(ticks));
  cpu.write16(common::kBdaSegment, kTicks + 2, static_cast<uint16_t>(ticks >> 16));
}

// The same four accesses as one read-modify-write of the count, when none of their
// interrupt points has anything to do and the day goes on; false leaves all to count_tick.
bool count_tick_quietly(MachineCpu& cpu) {
  constexpr AccessTime kFourAccesses = kMemoryAccessTime * 4;
  Machine& machine = cpu.machine();
  if (!machine.quiet_for(kFourAccesses)) return false;
  // The count lies in plain RAM, its four bytes in a row.
  uint8_t* count = &machine.memory().ram(common::kBdaLinear + kTicks);
  const uint32_t ticks =
      (count[0] | (count[1] << 8) | (count[2] << 16) | (static_cast<uint32_t>(count[3]) << 24)) + 1;
  if (ticks >= common::kTicksPerDay) return false;
  count[0] = static_cast<uint8_t>(ticks);
  count[1] = static_cast<uint8_t>(ticks >> 8);
  count[2] = static_cast<uint8_t>(ticks >> 16);
  count[3] = static_cast<uint8_t>(ticks >> 24);
  machine.charge_quietly(kFourAccesses);
  return true;
}
}  // namespace

void timer_interrupt(platform::Cpu& any_cpu) {
  // As the machine's context: its accesses are then inlined, not called through Cpu.
  MachineCpu& cpu = machine_cpu(any_cpu);
  if (!count_tick_quietly(cpu)) count_tick(cpu);
  cpu.interrupt(0x1C);
  cpu.out8(0x20, 0x20);
}

void time_of_day_service(platform::Cpu& cpu) {
  Machine& m = machine_of(cpu);
  cpu.set_carry(false);
  switch (cpu.ah()) {
    case 0x00: {
      cpu.cx = cpu.read16(common::kBdaSegment, kTicks + 2);
      cpu.dx = cpu.read16(common::kBdaSegment, kTicks);
      cpu.set_al(cpu.read8(common::kBdaSegment, kOverflow));
      cpu.write8(common::kBdaSegment, kOverflow, 0);
      break;
    }
    case 0x01:
      cpu.write16(common::kBdaSegment, kTicks + 2, cpu.cx);
      cpu.write16(common::kBdaSegment, kTicks, cpu.dx);
      cpu.write8(common::kBdaSegment, kOverflow, 0);
      break;
    case 0x02: {
      uint32_t ticks = cpu.read16(common::kBdaSegment, kTicks) |
                       (static_cast<uint32_t>(cpu.read16(common::kBdaSegment, kTicks + 2)) << 16);
      // Nearest second: a clock set to a time reads back as that time.
      uint64_t seconds = (static_cast<uint64_t>(ticks) * kClocksPerTick + kPitHz / 2) / kPitHz;
      cpu.set_ch(to_bcd(static_cast<int>(seconds / 3600 % 24)));
      cpu.set_cl(to_bcd(static_cast<int>(seconds / 60 % 60)));
      cpu.set_dh(to_bcd(static_cast<int>(seconds % 60)));
      cpu.set_dl(0);
      break;
    }
    case 0x03: {
      // The clock chip takes only BCD values of a time of day; anything else leaves the
      // time as it was and is refused with carry.
      if (!is_bcd(cpu.ch()) || !is_bcd(cpu.cl()) || !is_bcd(cpu.dh()) || from_bcd(cpu.ch()) > 23 ||
          from_bcd(cpu.cl()) > 59 || from_bcd(cpu.dh()) > 59) {
        cpu.set_carry(true);
        break;
      }
      uint64_t seconds = static_cast<uint64_t>(from_bcd(cpu.ch())) * 3600 +
                         static_cast<uint64_t>(from_bcd(cpu.cl())) * 60 + from_bcd(cpu.dh());
      uint32_t ticks = ticks_for_centiseconds(seconds * 100);
      cpu.write16(common::kBdaSegment, kTicks + 2, static_cast<uint16_t>(ticks >> 16));
      cpu.write16(common::kBdaSegment, kTicks, static_cast<uint16_t>(ticks));
      break;
    }
    case 0x04: {
      CalendarDate d = m.rtc_date();
      cpu.set_ch(to_bcd(d.year / 100));
      cpu.set_cl(to_bcd(d.year % 100));
      cpu.set_dh(to_bcd(d.month));
      cpu.set_dl(to_bcd(d.day));
      break;
    }
    case 0x05: {
      // A date that is not BCD or not a calendar date the clock keeps leaves the old one.
      const CalendarDate date{from_bcd(cpu.ch()) * 100 + from_bcd(cpu.cl()), from_bcd(cpu.dh()),
                              from_bcd(cpu.dl())};
      if (!is_bcd(cpu.ch()) || !is_bcd(cpu.cl()) || !is_bcd(cpu.dh()) || !is_bcd(cpu.dl()) ||
          !is_valid_date(date)) {
        cpu.set_carry(true);
        break;
      }
      m.set_rtc_date(date);
      break;
    }
    default:
      cpu.set_carry(true);
  }
  return_status_flags(cpu);
}

}  // namespace machine
