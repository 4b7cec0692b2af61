// The status window of window mode (the clean TVK.EXE): the 177 cells saved under it,
// its frame, the fields in its middle row, and the screen put back exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "driver/core/driver_block.h"
#include "driver/core/resident_layout.h"
#include "driver/status/status_fields.h"
#include "driver/status/status_window.h"
#include "support/status_rig.h"

namespace {

namespace f = common::field;
using driver::Cell;
using machine::AdapterKind;
using testing_support::StatusRig;

constexpr int kRows = 3;
constexpr int kCells = 59;

class StatusWindowTest : public ::testing::Test {
 protected:
  StatusWindowTest() : rig_(AdapterKind::kVga, tools::DriverBuild::kClean) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c <= kCells; ++c) rig_.poke_cell(at(r, c), before(r, c));
    }
  }
  uint16_t at(int row, int column) {
    return static_cast<uint16_t>(rig_.block().get(f::window_offset) +
                                 row * rig_.block().get(f::row_bytes) + 2 * column);
  }
  // What the screen holds before the window opens: blanks with a foreground colour
  // among them, which the blank rule would change.
  static Cell before(int row, int column) {
    const int i = row * kCells + column;
    return i % 7 == 0 ? Cell{' ', 0x1F}
                      : Cell{static_cast<uint8_t>('a' + i % 26), static_cast<uint8_t>(i)};
  }
  std::string row_text(int row, int first, int count) {
    std::string s;
    for (int c = first; c < first + count; ++c) {
      s += static_cast<char>(rig_.screen_cell(at(row, c)).character);
    }
    return s;
  }
  // The window's cells, and the column right of it unless a mode set has cleared it.
  void expect_screen_as_before(const char* when, int columns = kCells + 1) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < columns; ++c) {
        EXPECT_EQ(rig_.screen_cell(at(r, c)), before(r, c)) << when << " row " << r << " col " << c;
      }
    }
  }

  StatusRig rig_;
};

TEST_F(StatusWindowTest, OpenSavesTheCellsUnderItAndDrawsTheFrame) {
  ASSERT_FALSE(rig_.block().has_mode(common::kLine26Mode));
  ASSERT_EQ(rig_.block().get(f::window_offset), 3520);
  rig_.call(driver::open_status_window);
  auto b = rig_.block();
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCells; ++c) {
      const auto saved = static_cast<uint16_t>(driver::kWindowSave + 2 * (r * kCells + c));
      EXPECT_EQ((Cell{b.get(common::Field<uint8_t>{saved}),
                      b.get(common::Field<uint8_t>{static_cast<uint16_t>(saved + 1)})}),
                before(r, c))
          << r << " " << c;
    }
  }
  // The delivered frame: half blocks above and below, full blocks at the sides.
  const Cell top{0xDC, 0x07}, side{0xDB, 0x07}, bottom{0xDF, 0x07}, inner{' ', 0x00};
  for (int c = 0; c < kCells; ++c) {
    EXPECT_EQ(rig_.screen_cell(at(0, c)), top) << c;
    EXPECT_EQ(rig_.screen_cell(at(1, c)), c == 0 || c == kCells - 1 ? side : inner) << c;
    EXPECT_EQ(rig_.screen_cell(at(2, c)), bottom) << c;
  }
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(rig_.screen_cell(at(r, kCells)), before(r, kCells));
}

TEST_F(StatusWindowTest, EachFrameCharacterHasItsPlace) {
  auto b = rig_.block();
  for (int i = 0; i < 8; ++i) b.set(f::border_char(i), static_cast<uint8_t>('1' + i));
  rig_.call(driver::open_status_window);
  EXPECT_EQ(row_text(0, 0, 2) + row_text(0, kCells - 2, 2), "1223");
  EXPECT_EQ(row_text(1, 0, 1) + row_text(1, kCells - 1, 1), "48");
  EXPECT_EQ(row_text(2, 0, 2) + row_text(2, kCells - 2, 2), "5776");
}

TEST_F(StatusWindowTest, BlankBordersFollowTheBlankRule) {
  auto b = rig_.block();
  for (int i = 0; i < 8; ++i) b.set(f::border_char(i), ' ');
  b.set(f::status_colour(driver::kBorderColour), 0x1F);
  rig_.call(driver::open_status_window);
  EXPECT_EQ(rig_.screen_cell(at(0, 0)), (Cell{' ', 0x11}));
  EXPECT_EQ(rig_.screen_cell(at(1, kCells - 1)), (Cell{' ', 0x11}));
}

TEST_F(StatusWindowTest, CloseRestoresEveryCellExactlyAndOnlyOnce) {
  rig_.call(driver::open_status_window);
  rig_.call(driver::close_status_window);
  expect_screen_as_before("after close");

  // A second close (a release whose press opened nothing) leaves the screen alone.
  rig_.poke_cell(at(1, 5), Cell{'Z', 0x4E});
  rig_.call(driver::close_status_window);
  EXPECT_EQ(rig_.screen_cell(at(1, 5)), (Cell{'Z', 0x4E}));
}

// While open (status bit set) the fields go into the middle row: cell 23 at window
// column 1; the time refreshes there; closing puts the screen back.
TEST_F(StatusWindowTest, FieldsDrawIntoTheMiddleRowWhileItIsOpen) {
  rig_.block().set(f::kbd_flags_a, 0x00);  // the Latin table translates: its title shows
  rig_.block().set(f::active_table, common::kLayoutTable3);
  rig_.call([](platform::Cpu& cpu) {
    driver::open_status_window(cpu);
    driver::driver_block(cpu).set_mode_bits(common::kStatusOnScreen);
    driver::draw_status_fields(cpu);
  });
  EXPECT_EQ(row_text(1, 1, 10), " <German> ");
  EXPECT_EQ(row_text(1, 26, 16), "Tue  22 Dec 2026");
  EXPECT_EQ(row_text(1, 44, 3), "12:");
  EXPECT_EQ(row_text(1, 53, 2), "pm");  // the machine starts at 12:00, the noon hour
  EXPECT_EQ(row_text(1, 55, 4), std::string(3, ' ') + "\xDB");
  const std::string shown = row_text(1, 44, 11);
  rig_.let_ticks_pass(40);
  EXPECT_NE(row_text(1, 44, 11), shown) << "the time refreshes in the window";

  rig_.block().clear_mode_bits(common::kStatusOnScreen);
  rig_.call(driver::close_status_window);
  expect_screen_as_before("after close");
}

// A mode set while the window is open stops the drawing; closing still puts the saved
// cells back.
TEST_F(StatusWindowTest, AModeSetStopsTheDrawingAndCloseStillRestores) {
  rig_.call([](platform::Cpu& cpu) {
    driver::open_status_window(cpu);
    driver::driver_block(cpu).set_mode_bits(common::kStatusOnScreen);
  });
  platform::Registers mode;
  mode.ax = 0x0003;
  rig_.driver().video(mode);
  EXPECT_FALSE(rig_.block().has_mode(common::kStatusOnScreen));
  const std::string after_mode_set = row_text(1, 0, kCells);
  rig_.let_ticks_pass(40);
  EXPECT_EQ(row_text(1, 0, kCells), after_mode_set);
  rig_.call(driver::close_status_window);
  expect_screen_as_before("after the mode set and close", kCells);
}

}  // namespace
