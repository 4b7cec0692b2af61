// The DOS hook: the status date and time redrawn after DOS sets the date, and the
// keyboard back to Latin, with the low click, whenever a program is started (4B00h) or
// ends (00h, 31h, 4Ch) through INT 21h; not for 4B01h and 4B03h, nor for an end that
// does not pass the vector. Every other call reaches DOS unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/keyboard_driver_rig.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;
namespace f = common::field;

constexpr const char* kSwitch = "lctrl";
const std::string kBlank10(10, ' ');

void poke_status_cells(KeyboardDriverRig& rig, int first, int count, uint8_t c) {
  const uint16_t video = rig.block().get(f::video_seg);
  const uint16_t base = rig.block().get(f::status_base);
  for (int n = first; n < first + count; ++n) {
    rig.machine().memory().write(machine::linear(video, static_cast<uint16_t>(base + 2 * n)), c);
  }
}

platform::Registers set_date(KeyboardDriverRig& rig, uint16_t year, uint8_t month, uint8_t day) {
  platform::Registers in;
  in.set_ah(0x2B);
  in.cx = year;
  in.set_dh(month);
  in.set_dl(day);
  in.bx = 0xBEEF;
  in.flags = 0x0203;  // carry set: the caller's flags come back
  return rig.machine().run_interrupt(0x21, in);
}

TEST(DosHookSetDate, RedrawsTheDateAndTheTime) {
  KeyboardDriverRig rig;
  // Cell 76, the "m" of the time, stays: without it the line counts as overwritten.
  poke_status_cells(rig, 47, 29, 'X');
  const platform::Registers out = set_date(rig, 1992, 2, 28);
  EXPECT_EQ(out.al(), 0x00);
  EXPECT_EQ(out.bx, 0xBEEF);
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(rig.block().get(f::clock_day), 28);
  EXPECT_EQ(rig.block().get(f::clock_month), 2);
  EXPECT_EQ(rig.block().get(f::clock_year), 1992);
  EXPECT_EQ(rig.block().get(f::clock_weekday), 5);  // a Friday
  EXPECT_EQ(rig.status_text(48, 16), "FriXX28XFebX1992");
  const uint8_t letter = rig.status_cell(75).character;
  EXPECT_TRUE(letter == 'a' || letter == 'p') << int{letter};
}

TEST(DosHookSetDate, ARefusedDateRedrawsTheUnchangedDate) {
  KeyboardDriverRig rig;
  set_date(rig, 1992, 2, 28);
  poke_status_cells(rig, 48, 16, 'X');
  EXPECT_EQ(set_date(rig, 1991, 2, 29).al(), 0xFF);
  EXPECT_EQ(rig.block().get(f::clock_day), 28);
  EXPECT_EQ(rig.block().get(f::clock_year), 1992);
  EXPECT_EQ(rig.status_text(48, 16), "FriXX28XFebX1992");
}

TEST(DosHookPassing, OtherCallsReachDosUnchanged) {
  KeyboardDriverRig rig;
  const int dos = common::hook_index(common::Hook::kDos);
  const platform::FarPtr previous = rig.block().get(f::vector_previous(dos));
  const platform::FarPtr hook{rig.segment(), rig.block().get(f::vector_handler(dos))};
  for (uint16_t ax : {0x3000, 0x2A00, 0x5100, 0x2C00}) {
    platform::Registers in;
    in.ax = ax;
    in.bx = 0x1357;
    in.si = 0x2468;
    const platform::Registers hooked = rig.machine().run_interrupt(0x21, in);
    testing_support::TestProgram::point_vector(rig.machine(), 0x21, previous);
    const platform::Registers direct = rig.machine().run_interrupt(0x21, in);
    testing_support::TestProgram::point_vector(rig.machine(), 0x21, hook);
    EXPECT_EQ(hooked.ax, direct.ax) << ax;
    EXPECT_EQ(hooked.bx, direct.bx) << ax;
    EXPECT_EQ(hooked.cx, direct.cx) << ax;
    EXPECT_EQ(hooked.dx, direct.dx) << ax;
    EXPECT_EQ(hooked.si, direct.si) << ax;
    EXPECT_EQ(hooked.flags & 0x0FD5, direct.flags & 0x0FD5) << ax;
  }
}

// How a child program ends, after it has switched Cyrillic on while it ran.
struct EndCase {
  const char* name;
  std::optional<uint16_t> ax;  // the INT 21h call that ends it; none: its entry returns
  uint16_t dx;
  bool back_to_latin;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class DosHookProgramEnd : public testing::TestWithParam<EndCase> {};

TEST_P(DosHookProgramEnd, SwitchesBackToLatinThroughTheVector) {
  const EndCase& c = GetParam();
  KeyboardDriverRig rig;
  bool cyrillic_while_running = false;
  rig.program().set(0, [&](platform::Cpu& cpu) {
    rig.type_in_program(cpu, kSwitch);
    cyrillic_while_running = rig.cyrillic_on();
    if (!c.ax) return;
    cpu.ax = *c.ax;
    cpu.dx = c.dx;
    cpu.interrupt(0x21);
  });
  rig.exec("CHILD.EXE", keyboard_driver_testing::test_program_exe());
  ASSERT_TRUE(cyrillic_while_running);
  rig.machine().pit().take_finished_tones();
  rig.wait_ticks(3);
  const std::vector<machine::Tone> tones = rig.machine().pit().take_finished_tones();
  EXPECT_EQ(rig.cyrillic_on(), !c.back_to_latin);
  const auto low_clicks = std::count_if(tones.begin(), tones.end(),
                                        [](const machine::Tone& t) { return t.divisor == 0x0400; });
  EXPECT_EQ(low_clicks, c.back_to_latin ? 1 : 0);
  if (c.back_to_latin) {
    EXPECT_EQ(rig.active_table(), common::kLayoutTable3);
    EXPECT_EQ(rig.status_text(23, 10), kBlank10);
  } else {
    EXPECT_NE(rig.status_text(23, 10), kBlank10);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, DosHookProgramEnd,
                         testing::Values(EndCase{"Terminate", 0x0000, 0, true},
                                         EndCase{"KeepProcess", 0x3100, 0x0040, true},
                                         EndCase{"TerminateWithCode", 0x4C07, 0, true},
                                         // Like INT 20h or 27h handled inside DOS: not seen.
                                         EndCase{"EntryReturns", std::nullopt, 0, false}),
                         [](const testing::TestParamInfo<EndCase>& p) { return p.param.name; });

// A program started while Cyrillic is on starts in Latin, the Latin kind kept.
TEST(DosHookProgramStart, StartsEveryProgramInLatin) {
  KeyboardDriverRig rig;
  rig.type("+lctrl rshift -lctrl");  // Latin national
  rig.type(kSwitch);
  ASSERT_TRUE(rig.cyrillic_on());
  std::optional<bool> cyrillic_at_start;
  std::optional<uint16_t> table_at_start;
  rig.program().set(0, [&](platform::Cpu&) {
    cyrillic_at_start = rig.cyrillic_on();
    table_at_start = rig.active_table();
  });
  rig.exec("CHILD.EXE", keyboard_driver_testing::test_program_exe());
  EXPECT_EQ(cyrillic_at_start, false);
  EXPECT_EQ(table_at_start, common::kLayoutTable3);
  EXPECT_FALSE(rig.latin_off());
  EXPECT_EQ(rig.block().get(f::beep_divisor), 0x0400);
}

// In Latin mode starting and ending a program changes nothing and makes no click.
TEST(DosHookProgramStart, LatinModeStaysSilent) {
  KeyboardDriverRig rig;
  rig.program().set(0, [](platform::Cpu& cpu) {
    cpu.ax = 0x4C00;
    cpu.interrupt(0x21);
  });
  rig.machine().pit().take_finished_tones();
  rig.exec("CHILD.EXE", keyboard_driver_testing::test_program_exe());
  rig.wait_ticks(3);
  EXPECT_FALSE(rig.cyrillic_on());
  EXPECT_EQ(rig.block().get(f::beep_count), 0);
  EXPECT_EQ(rig.block().get(f::beep_divisor), 0);
  EXPECT_TRUE(rig.machine().pit().take_finished_tones().empty());
}

// Load without executing (4B01h) and load overlay (4B03h) leave Cyrillic on.
TEST(DosHookProgramStart, LoadOnlyCallsDoNotSwitch) {
  KeyboardDriverRig rig;
  rig.type(kSwitch);
  for (uint16_t ax : {0x4B01, 0x4B03}) {
    platform::Registers in;
    in.ax = ax;
    in.ds = in.es = testing_support::kRigDataSegment;
    rig.machine().run_interrupt(0x21, in);
    EXPECT_TRUE(rig.cyrillic_on()) << ax;
  }
}

}  // namespace
