// What the keyboard interrupt shows on the status display: the lock-key fields and the
// layout title are redrawn when a lock state or the translation changes (26th-line mode,
// the configured file), and the status window is up while Ctrl+Alt is held (window
// mode, the clean file), the screen under it coming back on release.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/keyboard_driver_rig.h"
#include "support/keyboard_driver_tables.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;
using keyboard_driver_testing::Layout;
using keyboard_driver_testing::ScreenCell;

constexpr const char* kSwitch = "lctrl";
constexpr const char* kToggle = "+lctrl rshift -lctrl";

std::string title_of(Layout layout) {
  const keyboard_driver_testing::LayoutBytes t = keyboard_driver_testing::expected_layout(layout);
  return std::string(t.begin() + common::kLayoutTitleOffset + 1,
                     t.begin() + common::kLayoutTitleOffset + 1 + t[common::kLayoutTitleOffset]);
}

const std::string kBlank10(10, ' ');

struct LockCase {
  const char* keys;
  int first_cell;
  std::string shown;  // cells from first_cell afterwards
};

TEST(HotKeyStatus, LockKeysRedrawTheirFields) {
  const LockCase cases[] = {
      {"capslock", 11, " CapsLock "},   {"capslock", 11, kBlank10},
      {"numlock", 0, " NumLock  "},     {"numlock", 0, kBlank10},
      {"scrolllock", 35, " Scroll   "}, {"scrolllock", 35, kBlank10},
  };
  KeyboardDriverRig rig;
  ASSERT_TRUE(rig.block().get(common::field::mode_flags) & common::kStatusOnScreen);
  for (const LockCase& c : cases) {
    rig.type(c.keys);
    EXPECT_EQ(rig.status_text(c.first_cell, 10), c.shown) << c.keys;
  }
}

struct TitleStep {
  const char* keys;
  std::string title;  // cells 23-32
};

// Configured file: phonetic in table 1, BDS in table 2, the German table in table 3.
TEST(HotKeyStatus, TheLayoutTitleFollowsTheTranslationMode) {
  const TitleStep steps[] = {
      {"", kBlank10},                          // Latin plain
      {kSwitch, title_of(Layout::kPhonetic)},  // Cyrillic, table 1
      {kToggle, title_of(Layout::kBds)},       // table 2
      {kSwitch, kBlank10},                     // Latin plain
      {kToggle, title_of(Layout::kLatin)},     // Latin national
      {kSwitch, title_of(Layout::kBds)},       // Cyrillic on the table used last
      {kSwitch, title_of(Layout::kLatin)},     // back to Latin national
      {kToggle, kBlank10},                     // Latin plain
  };
  KeyboardDriverRig rig;
  for (const TitleStep& s : steps) {
    rig.type(s.keys);
    EXPECT_EQ(rig.status_text(23, 10), s.title) << s.keys;
  }
}

// Rows 22-24 of the screen hold text when Ctrl+Alt goes down.
TEST(HotKeyStatus, TheWindowCoversTheScreenWhileCtrlAltIsHeld) {
  KeyboardDriverRig rig(machine::AdapterKind::kVga, tools::DriverBuild::kClean);
  const uint16_t window = rig.block().get(common::field::window_offset);
  const uint16_t row_bytes = rig.block().get(common::field::row_bytes);
  ASSERT_EQ(window, 3520);
  machine::Memory& m = rig.machine().memory();
  std::vector<ScreenCell> before;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 59; ++col) {
      const uint16_t at = static_cast<uint16_t>(window + row * row_bytes + 2 * col);
      m.write(machine::linear(0xB800, at), static_cast<uint8_t>('a' + (row * 59 + col) % 26));
      m.write(machine::linear(0xB800, at + 1), static_cast<uint8_t>(0x10 + row));
      before.push_back(rig.screen_cell(at));
    }
  }
  rig.type("+lctrl +lalt");
  const uint8_t border = rig.block().get(common::field::status_colour(0));
  EXPECT_EQ(rig.screen_cell(window),
            (ScreenCell{rig.block().get(common::field::border_char(0)), border}));
  EXPECT_EQ(rig.screen_cell(static_cast<uint16_t>(window + 2 * row_bytes + 2 * 58)),
            (ScreenCell{rig.block().get(common::field::border_char(5)), border}));
  EXPECT_EQ(rig.status_cell(68).character, ':');  // the time is drawn inside

  rig.type("-lalt -lctrl");
  std::vector<ScreenCell> after;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 59; ++col) {
      after.push_back(rig.screen_cell(static_cast<uint16_t>(window + row * row_bytes + 2 * col)));
    }
  }
  EXPECT_EQ(after, before);
}

}  // namespace
