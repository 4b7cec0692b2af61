// INT 09h: shift state bytes, the full buffer, the INT 15h intercept, Ctrl+Break, and the
// way a resident hook sees the entry the handler stored.
#include <gtest/gtest.h>

#include <array>
#include "keyboard_test_rig.h"
#include "machine/bios/bios.h"

namespace {

using keyboard_testing::KeyboardRig;
using platform::Cpu;

constexpr uint16_t kFlags = BDA_OFFSET(keyboard_flags);
constexpr uint16_t kHeld = BDA_OFFSET(keyboard_flags2);
constexpr uint16_t kMode = BDA_OFFSET(keyboard_mode);
constexpr uint16_t kLeds = BDA_OFFSET(keyboard_leds);
constexpr uint16_t kHead = BDA_OFFSET(keyboard_head);
constexpr uint16_t kTail = BDA_OFFSET(keyboard_tail);

struct FlagsCase {
  const char* script;
  uint8_t flags;  // 0040:0017
  uint8_t held;   // 0040:0018
  uint8_t mode;   // 0040:0096
  uint8_t leds;   // 0040:0097
};

constexpr auto kFlagsCases = std::to_array<FlagsCase>({
    {"+lshift", 0x02, 0x00, 0x10, 0x10},
    {"+rshift", 0x01, 0x00, 0x10, 0x10},
    {"+lshift +rshift -lshift", 0x01, 0x00, 0x10, 0x10},
    {"+lctrl", 0x04, 0x01, 0x10, 0x10},
    {"+rctrl", 0x04, 0x00, 0x14, 0x10},
    {"+lctrl +rctrl -lctrl", 0x04, 0x00, 0x14, 0x10},
    {"+lctrl +rctrl -rctrl -lctrl", 0x00, 0x00, 0x10, 0x10},
    {"+lalt", 0x08, 0x02, 0x10, 0x10},
    {"+ralt", 0x08, 0x00, 0x18, 0x10},
    {"+lalt +ralt -ralt", 0x08, 0x02, 0x10, 0x10},
    {"+lalt +ralt -ralt -lalt", 0x00, 0x00, 0x10, 0x10},
    // Locks toggle on the first make only; typematic repeats of a held key do nothing.
    {"+capslock", 0x40, 0x40, 0x10, 0x14},
    {"+capslock +capslock +capslock -capslock", 0x40, 0x00, 0x10, 0x14},
    {"capslock capslock", 0x00, 0x00, 0x10, 0x10},
    {"+numlock +numlock", 0x20, 0x20, 0x10, 0x12},
    {"+scrolllock -scrolllock", 0x10, 0x00, 0x10, 0x11},
    {"numlock capslock scrolllock", 0x70, 0x00, 0x10, 0x17},
    {"+insert +insert", 0x80, 0x80, 0x10, 0x10},
    {"insert insert", 0x00, 0x00, 0x10, 0x10},
    {"kp0", 0x80, 0x00, 0x10, 0x10},
    {"numlock kp0", 0x20, 0x00, 0x10, 0x12},  // a digit, not Insert
    {"+lalt kp0", 0x08, 0x02, 0x10, 0x10},    // an Alt+keypad digit, not Insert
    // Fake shifts around grey keys, Print Screen and Pause change nothing.
    {"$E0 $2A $E0 $AA $E0 $36 $E0 $B6", 0x00, 0x00, 0x10, 0x10},
    {"+lshift $E0 $AA up $E0 $2A", 0x02, 0x00, 0x10, 0x10},
    {"printscreen", 0x00, 0x00, 0x10, 0x10},
    {"pause", 0x00, 0x00, 0x10, 0x10},
    // Prefixes: E0 is remembered until the next byte; E1 through the Pause sequence.
    {"$E0", 0x00, 0x00, 0x12, 0x10},
    {"$E0 $1E", 0x00, 0x00, 0x10, 0x10},
    {"$E1 $1D", 0x00, 0x00, 0x11, 0x10},
    // SysReq (Alt+Print Screen) is held in 0040:0018 bit 2.
    {"$54", 0x00, 0x04, 0x10, 0x10},
    {"$54 $D4", 0x00, 0x00, 0x10, 0x10},
});

TEST(KeyboardInterruptTest, ShiftStateBytesFollowPressesAndReleases) {
  for (const FlagsCase& c : kFlagsCases) {
    KeyboardRig rig;
    rig.type(c.script);
    EXPECT_EQ(rig.bda(kFlags), c.flags) << c.script;
    EXPECT_EQ(rig.bda(kHeld), c.held) << c.script;
    EXPECT_EQ(rig.bda(kMode), c.mode) << c.script;
    EXPECT_EQ(rig.bda(kLeds), c.leds) << c.script;
    EXPECT_EQ(rig.machine().pic().in_service(), 0) << c.script;  // every byte had its EOI
  }
}

TEST(KeyboardInterruptTest, FullBufferDropsTheKeyAndBeeps) {
  KeyboardRig rig;
  rig.type("a a a a a a a a a a a a a a a");  // 15 keys fill the 16 slots
  EXPECT_TRUE(rig.machine().pit().take_finished_tones().empty());
  const uint16_t tail = rig.bda16(kTail);
  rig.type("b");
  EXPECT_EQ(rig.bda16(kTail), tail);
  std::vector<machine::Tone> tones = rig.machine().pit().take_finished_tones();
  ASSERT_EQ(tones.size(), 1u);
  const double seconds =
      static_cast<double>(tones[0].end_clock - tones[0].start_clock) / machine::kPitHz;
  EXPECT_GT(seconds, 0.02);
  EXPECT_LT(seconds, 0.2);
  EXPECT_GT(tones[0].frequency_hz(), 200.0);
  EXPECT_FALSE(rig.machine().pit().speaker_on());
  std::vector<uint16_t> keys = rig.read_enhanced();
  EXPECT_EQ(keys, std::vector<uint16_t>(15, 0x1E61));
}

TEST(KeyboardInterruptTest, BufferWrapsAroundItsBounds) {
  KeyboardRig rig;
  for (int round = 0; round < 3; ++round) {
    rig.type("q w e r t y u i o p");
    EXPECT_EQ(rig.read_enhanced(), (std::vector<uint16_t>{0x1071, 0x1177, 0x1265, 0x1372, 0x1474,
                                                          0x1579, 0x1675, 0x1769, 0x186F, 0x1970}));
  }
  EXPECT_NE(rig.bda16(kHead), BDA_OFFSET(keyboard_buffer));  // it went round
}

// An INT 15h hook that drops the make of A and turns the make of B into the make of C.
void install_intercept(KeyboardRig& rig) {
  rig.program().set(1, [](Cpu& cpu) {
    if (cpu.ah() != 0x4F) return;
    cpu.set_carry(cpu.al() != 0x1E);
    if (cpu.al() == 0x30) cpu.set_al(0x2E);
  });
  testing_support::TestProgram::point_vector(
      rig.machine(), 0x15,
      rig.program().place_stub(rig.machine(), 1, platform::StubReturn::kRetf2));
}

TEST(KeyboardInterruptTest, Int15InterceptCanDropOrReplaceAScanCode) {
  KeyboardRig rig;
  install_intercept(rig);
  rig.type("a b d");
  EXPECT_EQ(rig.read_enhanced(), (std::vector<uint16_t>{0x2E63, 0x2064}));
}

TEST(KeyboardInterruptTest, CtrlBreakEmptiesTheBufferSetsTheFlagAndStoresAnEmptyWord) {
  KeyboardRig rig;
  int break_calls = 0;
  rig.program().set(2, [&](Cpu&) { ++break_calls; });
  testing_support::TestProgram::point_vector(rig.machine(), 0x1B,
                                             rig.program().place_stub(rig.machine(), 2));
  rig.type("a b +lctrl $E0 $46 $E0 $C6");
  EXPECT_EQ(break_calls, 1);
  EXPECT_EQ(rig.bda(BDA_OFFSET(break_flag)), 0x80);
  EXPECT_EQ(rig.read_standard(), std::vector<uint16_t>{0x0000});
}

// A resident hook calls the BIOS handler as a subroutine, then rewrites the character
// of the entry the BIOS stored at the old tail.
TEST(KeyboardInterruptTest, HookFindsTheStoredEntryAtTheOldTailAndKeepsItsRegisters) {
  KeyboardRig rig;
  machine::Machine& m = rig.machine();
  const platform::FarPtr bios{m.memory().peek16(0x09 * 4 + 2), m.memory().peek16(0x09 * 4)};
  bool registers_kept = true;
  rig.program().set(3, [&](Cpu& cpu) {
    const uint16_t old_tail = cpu.read16(common::kBdaSegment, kTail);
    cpu.ax = 0x1234;
    cpu.si = 0x5678;
    cpu.call_interrupt_handler(bios);
    registers_kept = registers_kept && cpu.ax == 0x1234 && cpu.si == 0x5678;
    if (cpu.read16(common::kBdaSegment, kTail) != old_tail) {
      cpu.write8(common::kBdaSegment, old_tail, 0x80);  // the driver's own character
    }
  });
  testing_support::TestProgram::point_vector(m, 0x09, rig.program().place_stub(m, 3));
  rig.type("+lshift f -lshift");
  EXPECT_TRUE(registers_kept);
  EXPECT_EQ(rig.read_enhanced(), std::vector<uint16_t>{0x2180});
}

}  // namespace
