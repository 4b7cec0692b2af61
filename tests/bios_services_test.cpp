// The BIOS services that need no adapter or DOS: tick count and midnight, time of day
// and the real-time clock, equipment and memory size, the printer, the speaker timeline.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bios_data_area.h"
#include "machine/machine.h"
#include "support/test_program.h"

namespace {

using common::kBdaLinear;
using machine::Machine;
using platform::Cpu;
using platform::Registers;
using testing_support::TestProgram;

// The start date is the last day of 2026, so a run past midnight has to change day, month and year
// at once; only the time of day varies by caller.
machine::MachineConfig config_at(int hour, int minute, int second) {
  machine::MachineConfig c;
  c.drive = std::filesystem::temp_directory_path();
  c.start = {2026, 12, 31, hour, minute, second};
  return c;
}

// Each test gets its own machine, already powered on at 13:30:00, so the tick count and the clock
// hold their starting values before the test body runs.
class BiosServicesTest : public ::testing::Test {
 protected:
  BiosServicesTest() : machine_(config_at(13, 30, 0), program_.programs()) { machine_.power_on(); }

  // The count is 32 bits wide in two words, the low one at 6Ch and the high one at 6Eh.
  uint32_t ticks() const {
    const machine::Memory& m = machine_.memory();
    return m.peek16(common::kBdaLinear + 0x6C) |
           (static_cast<uint32_t>(m.peek16(common::kBdaLinear + 0x6E)) << 16);
  }
  void set_ticks(uint32_t t) {
    machine_.memory().poke16(common::kBdaLinear + 0x6C, static_cast<uint16_t>(t));
    machine_.memory().poke16(common::kBdaLinear + 0x6E, static_cast<uint16_t>(t >> 16));
  }
  // Lets `n` timer interrupts happen inside a routine that waits with interrupts on.
  void let_ticks_pass(int n) {
    program_.set(0, [n](Cpu& cpu) {
      // Without this the timer interrupts stay masked while the routine waits, and the count would
      // stand still.
      cpu.sti();
      Machine& m = machine::machine_of(cpu);
      // The deadline is in machine clocks, not host time: 182 ticks are about ten seconds for the
      // machine.
      uint64_t until = m.clock() + static_cast<uint64_t>(n) * machine::kClocksPerTick;
      while (m.clock() < until) m.wait_for_event(static_cast<machine::MachineCpu&>(cpu));
    });
    TestProgram::point_vector(machine_, 0x60, program_.place_stub(machine_, 0));
    Registers in;
    // Bit 9 is the interrupt flag; bit 1 is the one that always reads as set on this processor
    // family.
    in.flags = 0x0202;
    machine_.run_interrupt(0x60, in);
  }

  // Must stay declared before machine_: members are built in this order, and the machine's
  // initialiser already calls program_.programs().
  TestProgram program_;
  Machine machine_;
};

// The ull keeps the product in 64 bits; 48600 s times the timer rate is about 5.8e10, too large
// for 32.
TEST_F(BiosServicesTest, TickCountStartsFromTheStartTime) {
  // 13:30:00 is 48600 s; 18.2065 ticks a second.
  EXPECT_EQ(ticks(), static_cast<uint32_t>(48600ull * machine::kPitHz / 65536));
}

TEST_F(BiosServicesTest, TimerTicksAdvanceTheCountOncePerTick) {
  uint32_t before = ticks();
  let_ticks_pass(182);
  // One tick of slack, as the wait need not begin exactly on a tick.
  EXPECT_NEAR(static_cast<double>(ticks() - before), 182.0, 1.0);
}

TEST_F(BiosServicesTest, ADayOfTicksRollsOverWithTheMidnightFlag) {
  // Three ticks reach midnight and the other three count on from zero, so about 3 is left; 4
  // allows for one extra tick. A count that failed to wrap would be far above that.
  set_ticks(common::kTicksPerDay - 3);
  let_ticks_pass(6);
  EXPECT_LE(ticks(), 4u);
  // Looked at in memory first, because the INT 1Ah call below clears the flag as it reports it.
  EXPECT_EQ(machine_.memory().peek(common::kBdaLinear + 0x70), 1);

  Registers in;
  in.ax = 0x0000;
  Registers out = machine_.run_interrupt(0x1A, in);
  EXPECT_EQ(out.al(), 1);  // reported once, then cleared
  EXPECT_EQ(machine_.run_interrupt(0x1A, in).al(), 0);
  EXPECT_EQ((static_cast<uint32_t>(out.cx) << 16) | out.dx, ticks());

  in.ax = 0x0400;  // the real-time clock stepped to the next day: 2027-01-01
  out = machine_.run_interrupt(0x1A, in);
  // Dates come in BCD: CX holds century and year, DH the month and DL the day, so 2027 reads as
  // 2027h.
  EXPECT_EQ(out.cx, 0x2027);
  EXPECT_EQ(out.dx, 0x0101);
  EXPECT_FALSE(out.carry());
}

TEST_F(BiosServicesTest, TimeOfDayInBcd) {
  Registers in;
  in.ax = 0x0200;
  Registers out = machine_.run_interrupt(0x1A, in);
  // Hours are in CH and minutes in CL as BCD, so 13:30 is 1330h and not the binary 0D1Eh.
  EXPECT_EQ(out.cx, 0x1330);
  EXPECT_EQ(out.dh(), 0x00);
}

TEST_F(BiosServicesTest, EquipmentAndMemorySize) {
  EXPECT_EQ(machine_.run_interrupt(0x11, {}).ax, 0xD426);
  // INT 12h counts in kilobytes: 0280h is 640.
  EXPECT_EQ(machine_.run_interrupt(0x12, {}).ax, 0x0280);
}

TEST_F(BiosServicesTest, PrinterServiceCapturesBytesAndReportsReady) {
  Registers in;
  for (char c : std::string("Hi\r\n")) {
    // Going through uint8_t keeps a negative char from spreading its sign into AH, which selects
    // the function.
    in.ax = static_cast<uint16_t>(0x0000 | static_cast<uint8_t>(c));
    EXPECT_EQ(machine_.run_interrupt(0x17, in).ah(), 0x90);
  }
  in.ax = 0x0200;
  EXPECT_EQ(machine_.run_interrupt(0x17, in).ah(), 0x90);
  in.ax = 0x0041;
  in.dx = 1;  // LPT2 does not exist
  // Bit 0 is the time-out bit. The "A" sent here must also be missing from the captured output
  // below.
  EXPECT_EQ(machine_.run_interrupt(0x17, in).ah() & 0x01, 0x01);
  std::vector<uint8_t> printed = machine_.printer().take_output();
  EXPECT_EQ(std::string(printed.begin(), printed.end()), "Hi\r\n");
}

TEST_F(BiosServicesTest, SpeakerTimelineRecordsToneDivisorAndLength) {
  program_.set(1, [](Cpu& cpu) {
    // Selects timer channel 2, a square wave, and a divisor sent low byte first, which fixes the
    // order of the two writes that follow.
    cpu.out8(0x43, 0xB6);
    cpu.out8(0x42, 0x00);  // divisor 0300h: 1553.6 Hz
    cpu.out8(0x42, 0x03);
    // Bits 0 and 1 open the timer gate and the speaker; the other bits of the port are kept.
    cpu.out8(0x61, static_cast<uint8_t>(cpu.in8(0x61) | 0x03));
    Machine& m = machine::machine_of(cpu);
    // The memory reads in the loop are what moves the machine's clock on to the deadline.
    uint64_t until = m.clock() + machine::kClocksPerTick;
    while (m.clock() < until) cpu.read8(0, 0);
    // Closing the gate ends the tone, which makes it a finished one for take_finished_tones.
    cpu.out8(0x61, static_cast<uint8_t>(cpu.in8(0x61) & 0xFC));
  });
  TestProgram::point_vector(machine_, 0x61, program_.place_stub(machine_, 1));
  machine_.run_interrupt(0x61, {});
  std::vector<machine::Tone> tones = machine_.pit().take_finished_tones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].divisor, 0x0300u);
  EXPECT_NEAR(tones[0].frequency_hz(), 1553.6, 0.05);
  // One tick is 65536 clocks; the slack covers the instructions between the two port writes.
  EXPECT_NEAR(static_cast<double>(tones[0].end_clock - tones[0].start_clock), 65536.0, 64.0);
  EXPECT_FALSE(machine_.pit().sounding_tone().has_value());
}

}  // namespace

namespace {

TEST_F(BiosServicesTest, TimeSetThroughDosOrTheClockReadsBackAsSet) {
  Registers in;
  in.ax = 0x2D00;  // DOS set time 07:30:00.00
  // DOS takes binary values, so 07:30 is 07h and 1Eh, unlike the BCD of INT 1Ah below.
  in.cx = 0x071E;
  in.dx = 0x0000;
  EXPECT_EQ(machine_.run_interrupt(0x21, in).al(), 0x00);
  in.ax = 0x2C00;
  Registers out = machine_.run_interrupt(0x21, in);
  EXPECT_EQ(out.cx, 0x071E);
  EXPECT_EQ(out.dh(), 0);

  in.ax = 0x0300;  // real-time clock set 23:59:58 (BCD)
  in.cx = 0x2359;
  in.dx = 0x5800;
  machine_.run_interrupt(0x1A, in);
  in.ax = 0x0200;
  out = machine_.run_interrupt(0x1A, in);
  EXPECT_EQ(out.cx, 0x2359);
  EXPECT_EQ(out.dh(), 0x58);
}

}  // namespace

namespace {

// The registers of one set call: AX 0300h sets the time and 0500h the date. The name becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct ClockSetCase {
  const char* name;
  uint16_t ax;
  uint16_t cx;
  uint16_t dx;
  bool accepted;
};

class ClockSetTest : public BiosServicesTest, public ::testing::WithParamInterface<ClockSetCase> {};

// The clock keeps what it had for a value that is not BCD or not a date or time of day,
// and says so with carry; a valid one is taken.
TEST_P(ClockSetTest, InvalidValuesAreRefusedAndLeaveTheClockAsItWas) {
  const ClockSetCase& c = GetParam();
  // Each set function is checked with its own read function: 0400h for the date, 0200h for the
  // time.
  const uint16_t read_ax = c.ax == 0x0500 ? 0x0400 : 0x0200;
  Registers read;
  read.ax = read_ax;
  const Registers before = machine_.run_interrupt(0x1A, read);

  Registers set;
  set.ax = c.ax;
  set.cx = c.cx;
  set.dx = c.dx;
  EXPECT_EQ(machine_.run_interrupt(0x1A, set).carry(), !c.accepted);

  const Registers after = machine_.run_interrupt(0x1A, read);
  if (c.accepted) {
    EXPECT_EQ(after.cx, c.cx);
    // DH is the month after a date call and the seconds after a time call.
    EXPECT_EQ(after.dh(), c.dx >> 8);
  } else {
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.dx, before.dx);
  }
}

// Each refused row breaks one rule, such as the digit A in minute 5Ah. The two rows for February
// 29 differ only in the year: 2028 is a leap year and 2027 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockSetTest,
    ::testing::Values(ClockSetCase{"date_month_80", 0x0500, 0x2026, 0x8001, false},
                      ClockSetCase{"date_all_zero", 0x0500, 0x2026, 0x0000, false},
                      ClockSetCase{"date_year_not_bcd", 0x0500, 0x20AA, 0x0101, false},
                      ClockSetCase{"date_day_not_bcd", 0x0500, 0x2026, 0x011F, false},
                      ClockSetCase{"date_february_30", 0x0500, 0x2028, 0x0230, false},
                      ClockSetCase{"date_february_29_of_2027", 0x0500, 0x2027, 0x0229, false},
                      ClockSetCase{"date_february_29_of_2028", 0x0500, 0x2028, 0x0229, true},
                      ClockSetCase{"time_hour_24", 0x0300, 0x2400, 0x0000, false},
                      ClockSetCase{"time_minute_not_bcd", 0x0300, 0x125A, 0x0000, false},
                      ClockSetCase{"time_second_60", 0x0300, 0x1200, 0x6000, false},
                      ClockSetCase{"time_23_59_58", 0x0300, 0x2359, 0x5800, true}),
    [](const ::testing::TestParamInfo<ClockSetCase>& case_info) {
      return std::string(case_info.param.name);
    });

}  // namespace
