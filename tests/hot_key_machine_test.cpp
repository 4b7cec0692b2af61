// The hot-key machine seen through the CYRILLIC SWITCH key (Ctrl, 0004h), whose handler
// acts on a tap only: taps and long holds, typed keys, partial releases, equal codes,
// FFFFh and the wrap of the tick count. "@XXXX" sets the tick count's low word.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "driver/keyboard/hot_keys.h"
#include "support/keyboard_driver_rig.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;

struct MachineCase {
  const char* name;
  const char* script;
  bool cyrillic_on;  // after the script: the Ctrl taps that counted were odd
  uint16_t active_table = common::kLayoutTable1;
  bool latin_off = true;
  std::optional<std::pair<int, uint16_t>> hot_key = {};  // a code changed first
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const MachineCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr uint16_t kTable1 = common::kLayoutTable1;
constexpr uint16_t kTable2 = common::kLayoutTable2;
constexpr uint16_t kTable3 = common::kLayoutTable3;

const MachineCase kMachineCases[] = {
    {"TapWithinFiveTicks", "@0100 +lctrl @0105 -lctrl", true},
    {"HoldOfSixTicks", "@0100 +lctrl @0106 -lctrl", false},
    {"TapAcrossTheWrap", "@FFFE +lctrl @0003 -lctrl", true},
    {"HoldAcrossTheWrap", "@FFFE +lctrl @0004 -lctrl", false},
    {"CountGoneBackIsAbsolute", "@0008 +lctrl @0003 -lctrl", true},
    // The midnight reset jumps the low word from 00AFh to 0: a hold, by the 16-bit count.
    {"OverTheMidnightReset", "@00AF +lctrl @0000 -lctrl", false},
    {"SecondTapSwitchesBack", "lctrl lctrl", false, kTable3},
    {"RightCtrl", "+rctrl -rctrl", true},
    {"BothCtrlsAreOneCombination", "+lctrl +rctrl -rctrl -lctrl", true},
    {"TypedKeyCancelsTheTap", "+lctrl c -lctrl", false},
    {"TypedKeyThenCleanTap", "+lctrl c -lctrl lctrl", true},
    // A modifier added after a typed key starts a new combination.
    {"ModifierAddedAfterATypedKey", "+lctrl c +lalt -lalt -lctrl", true, kTable1, true,
     std::pair<int, uint16_t>{driver::kCyrillicSwitchHotKey, 0x000C}},
    {"LargerCombinationTopReleasedFirst", "+lctrl +lshift -lshift -lctrl", false},
    {"LargerCombinationBottomReleasedFirst", "+lctrl +lshift -lctrl -lshift", false},
    {"ReachedByAReleaseOnly", "+lshift +lctrl -lshift -lctrl", false},
    {"LockKeyHeldInBetween", "+lctrl capslock -lctrl", false},
    {"CodeWithALockKeyHeld", "+lctrl +capslock -capslock -lctrl", true, kTable1, true,
     std::pair<int, uint16_t>{driver::kCyrillicSwitchHotKey, 0x4004}},
    {"OffNeverFires",
     "lctrl +lctrl +lalt +lshift +rshift +capslock -capslock -rshift -lshift "
     "-lalt -lctrl",
     false, kTable1, true, std::pair<int, uint16_t>{driver::kCyrillicSwitchHotKey, 0xFFFF}},
    // Transl. Table toggle on Ctrl too: after the switch, in table order, so it moves
    // the new Cyrillic mode to table 2 (before it, it would have left Latin plain).
    {"EqualCodesFireInTableOrder", "lctrl", true, kTable2, true,
     std::pair<int, uint16_t>{driver::kTableToggleHotKey, 0x0004}},
};

class HotKeyMachine : public testing::TestWithParam<MachineCase> {};

TEST_P(HotKeyMachine, TapsOnlyWhatIsATap) {
  const MachineCase& c = GetParam();
  KeyboardDriverRig rig;
  if (c.hot_key) rig.block().set(common::field::hot_key(c.hot_key->first), c.hot_key->second);
  rig.play(c.script);
  rig.read_keys();
  EXPECT_EQ(rig.cyrillic_on(), c.cyrillic_on);
  EXPECT_EQ(rig.active_table(), c.active_table);
  EXPECT_EQ(rig.latin_off(), c.latin_off);
}

INSTANTIATE_TEST_SUITE_P(Sequences, HotKeyMachine, testing::ValuesIn(kMachineCases),
                         [](const testing::TestParamInfo<MachineCase>& p) { return p.param.name; });

// hot_key_times keeps the tick of each hot key's last press; the combination that
// comes back when a larger one is released counts as a press again.
TEST(HotKeyMachineTimes, APressRecordsTheTick) {
  KeyboardDriverRig rig;
  rig.play("@1234 +lctrl");
  EXPECT_EQ(rig.hot_key_time(driver::kCyrillicSwitchHotKey), 0x1234);
  rig.play("@1300 +lalt");
  EXPECT_EQ(rig.hot_key_time(driver::kClockHotKey), 0x1300);
  rig.play("@1310 +rshift");
  EXPECT_EQ(rig.hot_key_time(driver::kPrinterHotKey), 0x1310);
  rig.play("@1320 -rshift");
  EXPECT_EQ(rig.hot_key_time(driver::kClockHotKey), 0x1320);
  rig.play("@1330 -lalt -lctrl");
  EXPECT_EQ(rig.hot_key_time(driver::kCyrillicSwitchHotKey), 0x1234);
  EXPECT_EQ(rig.block().get(common::field::shift_state), 0);
}

// key_event: set by a stored key, kept while modifiers are only released, cleared when
// all are up or one is added.
TEST(HotKeyMachineKeyEvent, FollowsTheTypedKeysAndTheModifiers) {
  struct Step {
    const char* keys;
    uint8_t key_event;
    uint16_t shift_state;
  };
  const Step steps[] = {
      {"+lctrl", 0, 0x0004},  {"c", 1, 0x0004},       {"+lalt", 0, 0x000C},
      {"x", 1, 0x000C},       {"-lalt", 1, 0x0004},   {"-lctrl", 0, 0x0000},
      {"+rshift", 0, 0x0001}, {"+lshift", 0, 0x0003}, {"-lshift", 1, 0x0001},
      {"-rshift", 0, 0x0000},
  };
  KeyboardDriverRig rig;
  for (const Step& s : steps) {
    rig.type(s.keys);
    EXPECT_EQ(rig.block().get(common::field::key_event), s.key_event) << s.keys;
    EXPECT_EQ(rig.block().get(common::field::shift_state), s.shift_state) << s.keys;
  }
}

}  // namespace
