// Date, time, version, vectors, drives and the answer to functions DOS does not offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bios_data_area.h"
#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;

// Drives the emulated DOS through INT 21h calls and checks the registers, and where needed the
// guest memory, that come back. The short form of int21 takes AX, BX, CX and DX in that order;
// calls that need segment registers fill a Registers block instead. Calls within a test share one
// machine, so a set call shapes later get calls and their order matters. Two tests install a C++
// body behind INT 60h to run code as a guest program would. The tick helpers reach the BIOS
// counter directly, giving the time test a view independent of DOS.
class DosSystemTest : public DosFixture {
 protected:
  uint32_t ticks() const {
    return machine_->memory().peek16(common::kBdaLinear + BDA_OFFSET(timer_ticks)) |
           static_cast<uint32_t>(
               machine_->memory().peek16(common::kBdaLinear + BDA_OFFSET(timer_ticks) + 2))
               << 16;
  }
  // Splits the count into low word, then high word: 983040 is F0000h, so 0000h is stored first and
  // 000Fh two bytes later.
  void set_ticks(uint32_t t) {
    memory().poke16(common::kBdaLinear + BDA_OFFSET(timer_ticks), static_cast<uint16_t>(t));
    memory().poke16(common::kBdaLinear + BDA_OFFSET(timer_ticks) + 2,
                    static_cast<uint16_t>(t >> 16));
  }
};

TEST_F(DosSystemTest, DateComesFromTheClockAndOnlyValidDatesAreSet) {
  Registers d = int21(0x2A00);
  EXPECT_EQ(d.cx, 2026);
  EXPECT_EQ(d.dh(), 12);
  EXPECT_EQ(d.dl(), 22);
  EXPECT_EQ(d.al(), 2);  // a Tuesday
  struct Case {
    uint16_t year;
    uint8_t month, day;
    uint8_t al;
  };
  // The valid date comes last because the read-back below expects it. The others fail on a day
  // missing even in a leap year, a year before DOS's 1980 start, and month 13.
  for (Case c : {Case{2024, 2, 30, 0xFF}, Case{1979, 12, 31, 0xFF}, Case{2027, 13, 1, 0xFF},
                 Case{2024, 2, 29, 0x00}}) {
    EXPECT_EQ(int21(0x2B00, 0, c.year, static_cast<uint16_t>(c.month << 8 | c.day)).al(), c.al)
        << c.year << "-" << int{c.month} << "-" << int{c.day};
  }
  d = int21(0x2A00);
  EXPECT_EQ(d.cx, 2024);
  // DH holds the month and DL the day: 02h is February and 1Dh is 29.
  EXPECT_EQ(d.dx, 0x021D);
  EXPECT_EQ(d.al(), 4);  // Thursday
}

TEST_F(DosSystemTest, TimeIsTheTickCountWithHundredths) {
  set_ticks(983040);  // 14:59:53.44
  Registers t = int21(0x2C00);
  // A tick lasts 65536 cycles of the 1193182 Hz timer clock. The product needs 64 bits, and
  // dividing last keeps the precision: 5399386 hundredths, which is hour 14, minute 59, second 53.
  uint64_t centis = 983040ull * 65536 * 100 / 1193182;
  EXPECT_EQ(t.ch(), centis / 360000);
  EXPECT_EQ(t.cl(), centis / 6000 % 60);
  EXPECT_EQ(t.dh(), centis / 100 % 60);
  EXPECT_EQ(t.dl(), centis % 100);

  EXPECT_EQ(int21(0x2D00, 0, 0x0A1E, 0x0F32).al(), 0x00);  // 10:30:15.50
  uint32_t expected =
      static_cast<uint32_t>((((10ull * 60 + 30) * 60 + 15) * 100 + 50) * 1193182 / (65536 * 100));
  // The conversion back to ticks gives 688488 after truncation; one tick of slack allows for
  // different rounding. A tick is about 5.5 hundredths, so the read-back below compares only down
  // to seconds.
  EXPECT_NEAR(ticks(), expected, 1);
  t = int21(0x2C00);
  EXPECT_EQ(t.cx, 0x0A1E);
  EXPECT_EQ(t.dh(), 15);
  // Each value is the first one out of range: CH 18h is hour 24, CL 3Ch is minute 60.
  for (uint16_t cx : {uint16_t{0x1800}, uint16_t{0x003C}}) {
    EXPECT_EQ(int21(0x2D00, 0, cx, 0).al(), 0xFF) << cx;
  }
  EXPECT_EQ(int21(0x2D00, 0, 0, 0x0064).al(), 0xFF);  // 100 hundredths
}

TEST_F(DosSystemTest, VersionDrivesAndVectors) {
  Registers v = int21(0x3000);
  // AL is the major version and AH the minor, so 0005h reads as 5.0.
  EXPECT_EQ(v.ax, 0x0005);
  EXPECT_EQ(v.bh(), 0xFF);
  EXPECT_EQ(v.bl(), 0x00);
  EXPECT_EQ(v.cx, 0x0000);
  EXPECT_EQ(int21(0x1900).al(), 2);
  // DL=0 names A: in this function, a drive the machine lacks. The reply is still the drive count,
  // and the selection must not move.
  EXPECT_EQ(int21(0x0E05, 0, 0, 0).al(), 3);
  EXPECT_EQ(int21(0x1900).al(), 2);  // C: stays the current drive

  Registers set;
  set.ax = 0x2561;
  set.ds = 0x1234;
  set.dx = 0x5678;
  int21(set);
  Registers get = int21(0x3561);
  EXPECT_EQ(get.es, 0x1234);
  EXPECT_EQ(get.bx, 0x5678);

  EXPECT_EQ(int21(0x3300).dl(), 0);
  int21(0x3301, 0, 0, 1);
  EXPECT_EQ(int21(0x3300).dl(), 1);

  // DL=0 means the default drive here and 1 means A:, unlike function 0Eh, which counts from A: as
  // 0. AX is sectors per cluster, BX free clusters, CX bytes per sector and DX total clusters.
  Registers space = int21(0x3600, 0, 0, 0);
  EXPECT_EQ(space.cx, 512);
  EXPECT_GT(space.ax, 0);
  EXPECT_GT(space.bx, 0);
  EXPECT_LE(space.bx, space.dx);
  EXPECT_EQ(int21(0x3600, 0, 0, 1).ax, 0xFFFF);  // A: is no drive here

  EXPECT_EQ(int21(0x5100).bx, dos().current_psp());
  EXPECT_EQ(int21(0x6200).bx, dos().current_psp());
}

TEST_F(DosSystemTest, FunctionsDosDoesNotOfferAnswerAsDos) {
  // AL goes in as 55h, so a zero coming back shows that the call wrote it.
  Registers old_style = int21(0x1F55);
  EXPECT_EQ(old_style.al(), 0x00);
  Registers new_style = int21(0x5F00);
  EXPECT_TRUE(new_style.carry());
  EXPECT_EQ(new_style.ax, 0x0001);
  Registers exec_unknown = int21(0x4B02);
  EXPECT_TRUE(exec_unknown.carry());
  EXPECT_EQ(exec_unknown.ax, 0x0001);
}

TEST_F(DosSystemTest, ServicesKeepTheCallersInterruptFlagAndReturnTheirCarry) {
  std::vector<std::pair<bool, bool>> seen;  // (IF, CF) after each call
  // INT clears IF on entry, so the caller's setting has to come back with the flags restored on
  // return, while CF must carry the call's own result. Both are sampled right after the interrupt,
  // inside guest code.
  program_.set(1, [&](platform::Cpu& cpu) {
    for (bool enabled : {false, true}) {
      enabled ? cpu.sti() : cpu.cli();
      for (uint16_t bx : {uint16_t{1}, uint16_t{99}}) {  // a valid and an invalid handle
        cpu.ax = 0x4400;
        cpu.bx = bx;
        cpu.interrupt(0x21);
        seen.emplace_back(cpu.interrupts_enabled(), cpu.carry());
      }
    }
  });
  // The body must be registered and the vector pointed at its stub before the interrupt runs.
  testing_support::TestProgram::point_vector(*machine_, 0x60, program_.place_stub(*machine_, 1));
  machine_->run_interrupt(0x60, {});
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{
                      {false, false}, {false, true}, {true, false}, {true, true}}));
}

TEST_F(DosSystemTest, UnsupportedFunctionsAreRecordedOncePerKind) {
  int21(0x5F00);
  int21(0x5F02);
  int21(0x1F00);
  // Entries are keyed by AH in order of first use, so 5F02h adds nothing after 5F00h.
  EXPECT_EQ(dos().unmodelled(), (std::vector<std::string>{"INT 21h AH=5Fh", "INT 21h AH=1Fh"}));
  Registers past_the_last = int21(0x7355);
  // AL is cleared and AH stays 73h.
  EXPECT_EQ(past_the_last.ax, 0x7300);
}

TEST_F(DosSystemTest, ExtendedErrorDescribesTheLastFailure) {
  put_string(0, "NOFILE.TXT");
  ASSERT_TRUE(int21(0x3D00).carry());
  int21(0x3000);  // a call that succeeds leaves the record alone
  Registers e = int21(0x5900, 0);
  EXPECT_EQ(e.ax, 0x0002);
  EXPECT_EQ(e.bh(), 0x08);  // not found
  EXPECT_EQ(e.bl(), 0x03);  // ask the user
  EXPECT_EQ(e.ch(), 0x02);  // block device
  // FFFFh paragraphs is 1048560 bytes, more than DOS can have free, so this failure replaces the
  // recorded one.
  int21(0x4800, 0xFFFF);
  e = int21(0x5900, 0);
  EXPECT_EQ(e.ax, 0x0008);
  EXPECT_EQ(e.bh(), 0x01);  // out of resource
  EXPECT_EQ(e.ch(), 0x05);  // memory
}

TEST_F(DosSystemTest, CountryInformationIsTheUnitedStates) {
  Registers r = int21(0x3800, 0, 0, 0x0400);
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(r.bx, 1);
  std::vector<uint8_t> info = get_bytes(0x0400, 34);
  EXPECT_EQ(info[0] | info[1] << 8, 0);  // month-day-year
  EXPECT_EQ(std::string(info.begin() + 2, info.begin() + 3), "$");
  EXPECT_EQ(info[7], ',');
  EXPECT_EQ(info[9], '.');
  EXPECT_EQ(info[0x0B], '-');
  EXPECT_EQ(info[0x0D], ':');
  EXPECT_EQ(info[0x11] & 1, 0);  // 12-hour clock
  EXPECT_EQ(info[0x16], ',');
  // DX=FFFFh asks to set the country instead of filling a buffer.
  EXPECT_FALSE(int21(0x3801, 0, 0, 0xFFFF).carry());  // setting the current one is fine
  // AL=FFh moves the country number to BX, which is needed for codes above 254 such as 359.
  Registers other = int21(0x38FF, 359, 0, 0x0400);
  EXPECT_TRUE(other.carry());
  EXPECT_EQ(other.ax, 0x0002);
}

TEST_F(DosSystemTest, TheCaseMapRoutineUppercasesTheMachinesLetters) {
  int21(0x3800, 0, 0, 0x0400);
  // The country information holds the routine's offset at 12h and its segment at 14h, while FarPtr
  // takes the segment first.
  platform::FarPtr routine{
      static_cast<uint16_t>(
          memory().peek16(machine::linear(testing_support::kDataSegment, 0x0400 + 0x14))),
      memory().peek16(machine::linear(testing_support::kDataSegment, 0x0400 + 0x12))};
  std::vector<std::pair<uint8_t, uint8_t>> got;
  program_.set(1, [&](platform::Cpu& cpu) {
    for (uint8_t code : {uint8_t{0xA0}, uint8_t{0xBF}, uint8_t{0x85}, uint8_t{0xDB}}) {
      cpu.set_al(code);
      cpu.call_far(routine);
      got.emplace_back(code, cpu.al());
    }
  });
  testing_support::TestProgram::point_vector(*machine_, 0x60, program_.place_stub(*machine_, 1));
  machine_->run_interrupt(0x60, {});
  // а to А, я to Я; the capitals and the graphics stay.
  EXPECT_EQ(got, (std::vector<std::pair<uint8_t, uint8_t>>{
                     {0xA0, 0x80}, {0xBF, 0x9F}, {0x85, 0x85}, {0xDB, 0xDB}}));
}

TEST_F(DosSystemTest, DeviceChainRunsFromNulThroughTheStandardDevices) {
  Registers r = int21(0x5200);
  uint16_t seg = r.es;
  uint16_t off = static_cast<uint16_t>(r.bx + 0x22);
  std::vector<std::string> names;
  // The count limit ends the walk even if the chain loops; offset FFFFh is its normal end.
  for (int i = 0; i < 10 && off != 0xFFFF; ++i) {
    uint32_t at = machine::linear(seg, off);
    std::string name;
    for (uint32_t k = 0; k < 8; ++k) name += static_cast<char>(memory().peek(at + 10 + k));
    // Bit 15 of the attribute word marks a character device. Block devices carry no name in this
    // field, so they are passed over.
    if (memory().peek16(at + 4) & 0x8000) names.push_back(name);
    // The link is read through the address computed above, so changing the offset first does not
    // disturb the segment read.
    off = memory().peek16(at);
    seg = memory().peek16(at + 2);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"NUL     ", "CON     ", "AUX     ", "PRN     ", "CLOCK$  "}));
}

TEST_F(DosSystemTest, DriveInformationAgreesWithFreeSpace) {
  Registers space = int21(0x3600, 0, 0, 0);
  // The default drive, then C: named as the default (0) and as drive 3.
  const std::vector<std::pair<uint16_t, uint16_t>> calls = {{0x1B00, 0}, {0x1C00, 0}, {0x1C00, 3}};
  for (auto [ax, dx] : calls) {
    Registers info = int21(ax, 0, 0, dx);
    // These calls return sectors per cluster in AL only, so comparing with the whole of AX also
    // requires the value to fit a byte.
    EXPECT_EQ(info.al(), space.ax) << std::hex << ax << " DL=" << dx;
    EXPECT_EQ(info.cx, 512);
    EXPECT_EQ(info.dx, space.dx);
    EXPECT_EQ(memory().peek(machine::linear(info.ds, info.bx)), 0xF8);  // a fixed disk
  }
  EXPECT_EQ(int21(0x1C00, 0, 0, 4).al(), 0xFF);  // D: is no drive
}

TEST_F(DosSystemTest, DiskStateFunctionsAnswerAsDos) {
  EXPECT_EQ(int21(0x5400).al(), 0);  // verify off at boot
  int21(0x2E01);
  EXPECT_EQ(int21(0x5400).al(), 1);
  int21(0x2E00);
  EXPECT_EQ(int21(0x5400).al(), 0);
  for (uint16_t ax : {0x6800, 0x6A00}) {
    EXPECT_FALSE(int21(ax, 1).carry()) << ax;  // standard output: nothing left to commit
    Registers bad = int21(ax, 19);
    EXPECT_TRUE(bad.carry()) << ax;
    EXPECT_EQ(bad.ax, 0x0006) << ax;
  }
  EXPECT_FALSE(int21(0x0D00).carry());  // disk reset: every write is on the host already
  for (uint16_t ax : {0x1855, 0x1D55, 0x1E55, 0x2055}) {  // CP/M's numbers
    EXPECT_EQ(int21(ax).al(), 0x00) << ax;
  }
  // The record accumulates over the test, so this check has to follow all the calls.
  EXPECT_EQ(dos().unmodelled(), std::vector<std::string>{});  // all of these are DOS's own
}

TEST_F(DosSystemTest, NationalLanguageFunctionsGiveTheUnitedStatesAndCodePage437) {
  Registers table = int21(0x6300);
  EXPECT_FALSE(table.carry());
  EXPECT_EQ(memory().peek16(machine::linear(table.ds, table.si)), 0x0000);  // no lead bytes
  Registers page = int21(0x6601);
  EXPECT_FALSE(page.carry());
  EXPECT_EQ(page.bx, 437);
  EXPECT_EQ(page.dx, 437);
  EXPECT_FALSE(int21(0x6602, 437).carry());
  EXPECT_TRUE(int21(0x6602, 866).carry());

  Registers info;
  info.ax = 0x6501;
  info.bx = 0xFFFF;
  info.dx = 0xFFFF;
  // 41 bytes is the ID byte, the length word and the 38 bytes it counts: country, code page and 34
  // bytes of country information.
  info.cx = 41;
  info.es = testing_support::kDataSegment;
  info.di = 0x0400;
  Registers out = int21(info);
  EXPECT_FALSE(out.carry());
  EXPECT_EQ(out.cx, 41);
  std::vector<uint8_t> bytes = get_bytes(0x0400, 41);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1] | bytes[2] << 8, 38);
  EXPECT_EQ(bytes[3] | bytes[4] << 8, 1);    // the United States
  EXPECT_EQ(bytes[5] | bytes[6] << 8, 437);  // code page
  EXPECT_EQ(bytes[7 + 2], '$');              // then the 38h information

  EXPECT_EQ(int21(0x6520, 0, 0, 0xA0).dl(), 0x80);  // а to А
  put_string(0x0500, "abc\xA1z");
  Registers upper;
  upper.ax = 0x6522;
  upper.ds = testing_support::kDataSegment;
  upper.dx = 0x0500;
  EXPECT_FALSE(int21(upper).carry());
  EXPECT_EQ(get_bytes(0x0500, 6), (std::vector<uint8_t>{'A', 'B', 'C', 0x81, 'Z', 0}));
  // Subfunction 21h converts CX characters, whereas 22h above stops at the zero byte; with CX=2
  // the z stays lowercase.
  upper.ax = 0x6521;
  upper.cx = 2;
  put_string(0x0500, "xyz");
  int21(upper);
  EXPECT_EQ(get_bytes(0x0500, 3), (std::vector<uint8_t>{'X', 'Y', 'z'}));
  EXPECT_TRUE(int21(0x6502).carry());  // the tables are not kept: logged
  // Other subfunctions of 65h are answered, so the record names the full AX rather than AH alone.
  EXPECT_EQ(dos().unmodelled(), std::vector<std::string>{"INT 21h AX=6502h"});
}

}  // namespace
