// Date, time, version, vectors, drives and the answer to functions DOS does not offer.
#include <gtest/gtest.h>

#include "machine/bios/bios_data_area.h"
#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;

class DosSystemTest : public DosFixture {
 protected:
  uint32_t ticks() const {
    return machine_->memory().peek16(machine::kBdaLinear + BDA_OFFSET(timer_ticks)) |
           static_cast<uint32_t>(
               machine_->memory().peek16(machine::kBdaLinear + BDA_OFFSET(timer_ticks) + 2))
               << 16;
  }
  void set_ticks(uint32_t t) {
    memory().poke16(machine::kBdaLinear + BDA_OFFSET(timer_ticks), static_cast<uint16_t>(t));
    memory().poke16(machine::kBdaLinear + BDA_OFFSET(timer_ticks) + 2,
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
  for (Case c : {Case{2024, 2, 30, 0xFF}, Case{1979, 12, 31, 0xFF}, Case{2027, 13, 1, 0xFF},
                 Case{2024, 2, 29, 0x00}}) {
    EXPECT_EQ(int21(0x2B00, 0, c.year, static_cast<uint16_t>(c.month << 8 | c.day)).al(), c.al)
        << c.year << "-" << int{c.month} << "-" << int{c.day};
  }
  d = int21(0x2A00);
  EXPECT_EQ(d.cx, 2024);
  EXPECT_EQ(d.dx, 0x021D);
  EXPECT_EQ(d.al(), 4);  // Thursday
}

TEST_F(DosSystemTest, TimeIsTheTickCountWithHundredths) {
  set_ticks(983040);  // 14:59:53.44
  Registers t = int21(0x2C00);
  uint64_t centis = 983040ull * 65536 * 100 / 1193182;
  EXPECT_EQ(t.ch(), centis / 360000);
  EXPECT_EQ(t.cl(), centis / 6000 % 60);
  EXPECT_EQ(t.dh(), centis / 100 % 60);
  EXPECT_EQ(t.dl(), centis % 100);

  EXPECT_EQ(int21(0x2D00, 0, 0x0A1E, 0x0F32).al(), 0x00);  // 10:30:15.50
  uint32_t expected =
      static_cast<uint32_t>((((10ull * 60 + 30) * 60 + 15) * 100 + 50) * 1193182 / (65536 * 100));
  EXPECT_NEAR(ticks(), expected, 1);
  t = int21(0x2C00);
  EXPECT_EQ(t.cx, 0x0A1E);
  EXPECT_EQ(t.dh(), 15);
  for (uint16_t cx : {uint16_t{0x1800}, uint16_t{0x003C}}) {
    EXPECT_EQ(int21(0x2D00, 0, cx, 0).al(), 0xFF) << cx;
  }
  EXPECT_EQ(int21(0x2D00, 0, 0, 0x0064).al(), 0xFF);  // 100 hundredths
}

TEST_F(DosSystemTest, VersionDrivesAndVectors) {
  Registers v = int21(0x3000);
  EXPECT_EQ(v.ax, 0x0005);
  EXPECT_EQ(v.bh(), 0xFF);
  EXPECT_EQ(v.bl(), 0x00);
  EXPECT_EQ(v.cx, 0x0000);
  EXPECT_EQ(int21(0x1900).al(), 2);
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
  Registers old_style = int21(0x1F55);
  EXPECT_EQ(old_style.al(), 0x00);
  Registers new_style = int21(0x5F00);
  EXPECT_TRUE(new_style.carry());
  EXPECT_EQ(new_style.ax, 0x0001);
  Registers exec_load_only = int21(0x4B01);
  EXPECT_TRUE(exec_load_only.carry());
  EXPECT_EQ(exec_load_only.ax, 0x0001);
}

TEST_F(DosSystemTest, ServicesKeepTheCallersInterruptFlagAndReturnTheirCarry) {
  std::vector<std::pair<bool, bool>> seen;  // (IF, CF) after each call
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
  testing_support::TestProgram::point_vector(*machine_, 0x60, program_.place_stub(*machine_, 1));
  machine_->run_interrupt(0x60, {});
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{
                      {false, false}, {false, true}, {true, false}, {true, true}}));
}

}  // namespace
