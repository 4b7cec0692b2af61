// The 26th line: the CRT controller writes that show and hide it on each adapter, what
// the monitor then displays, and the line coming back after mode sets, scrolls and page
// selects through the video hook.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/data_block_fields.h"
#include "common/install_signature.h"
#include "driver/status/status_tables.h"
#include "support/status_rig.h"

namespace {

namespace f = common::field;
using driver::Cell;
using machine::AdapterKind;
using testing_support::StatusRig;
using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

platform::Registers ax(uint16_t value) {
  platform::Registers r;
  r.ax = value;
  return r;
}

// CRTC index and data writes (colour or monochrome ports) of a log.
Writes crtc_writes(const std::vector<machine::PortWrite>& log) {
  Writes out;
  for (auto w : testing_support::writes_of(log)) {
    if ((w.first & 0xFFF0) == 0x3D0 || (w.first & 0xFFF0) == 0x3B0) out.push_back(w);
  }
  return out;
}

// The CRTC registers that the 26th line changes, as (index, value) written.
Writes line_registers(const std::vector<machine::PortWrite>& log) {
  Writes out;
  // A data write goes to the register named by the last index write, so the index is remembered
  // across the log. Testing the low digit of the port serves 3D4h/3D5h and 3B4h/3B5h alike.
  uint8_t index = 0;
  for (auto [port, value] : crtc_writes(log)) {
    if ((port & 0x0F) == 0x04) index = value;
    if ((port & 0x0F) == 0x05 && (index == 0x06 || (index >= 0x10 && index <= 0x16))) {
      out.emplace_back(index, value);
    }
  }
  return out;
}

std::string row_text(const machine::TextRow& row) {
  std::string s;
  for (const machine::TextCell& c : row) s += static_cast<char>(c.character);
  return s;
}

struct SequenceCase {
  const char* name;
  AdapterKind adapter;
  Writes on, off;
  std::size_t rows_on, rows_off;  // displayed
};

class StatusLineSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(StatusLineSequenceTest, ShowAndHideProgramTheCrtcInOrder) {
  const SequenceCase& c = GetParam();
  StatusRig rig(c.adapter);
  rig.driver().private_call(common::kHideStatusLine);
  EXPECT_EQ(rig.machine().video().displayed_text().size(), c.rows_off);

  // Empties the log, so that the writes of the hide above are not counted with those of the show.
  rig.machine().io().take_log();
  rig.driver().private_call(common::kShowStatusLine);
  EXPECT_EQ(crtc_writes(rig.machine().io().take_log()), c.on);
  // The two low bits go up together on a show and down together on a hide.
  EXPECT_EQ(rig.block().get(f::mode_flags) & 0x03, 0x03);
  const auto shown = rig.machine().video().displayed_text();
  ASSERT_EQ(shown.size(), c.rows_on);
  // Drawn in memory in any case, right behind the last text row.
  EXPECT_EQ(rig.status_text(48, 3), "Tue");
  // 25 rows of 80 cells at two bytes each end at 4000.
  EXPECT_EQ(rig.block().get(f::status_base), 4000);

  rig.driver().private_call(common::kHideStatusLine);
  EXPECT_EQ(crtc_writes(rig.machine().io().take_log()), c.off);
  EXPECT_EQ(rig.block().get(f::mode_flags) & 0x03, 0x00);
  EXPECT_EQ(rig.machine().video().displayed_text().size(), c.rows_off);
  EXPECT_EQ(rig.status_text(48, 3), "Tue") << "hiding leaves the line in memory";
}

// The writes are pairs of index and data. On the VGA, bit 7 of register 11h locks registers 0 to
// 7: 0Eh clears it so that 06h can be written, and 8Eh sets it again, so the order matters.
// Register 12h goes from 8Fh to 9Fh and 15h from 96h to A6h, 16 scan lines for one more row;
// hiding puts back just these two. The CGA counts in rows: 19h is 25 and 1Ah is 26.
INSTANTIATE_TEST_SUITE_P(
    StatusLine, StatusLineSequenceTest,
    ::testing::Values(SequenceCase{"Vga",
                                   AdapterKind::kVga,
                                   {{0x3D4, 0x11},
                                    {0x3D5, 0x0E},
                                    {0x3D4, 0x06},
                                    {0x3D5, 0xCF},
                                    {0x3D4, 0x16},
                                    {0x3D5, 0xC9},
                                    {0x3D4, 0x11},
                                    {0x3D5, 0x8E},
                                    {0x3D4, 0x10},
                                    {0x3D5, 0xAC},
                                    {0x3D4, 0x12},
                                    {0x3D5, 0x9F},
                                    {0x3D4, 0x15},
                                    {0x3D5, 0xA6}},
                                   {{0x3D4, 0x12}, {0x3D5, 0x8F}, {0x3D4, 0x15}, {0x3D5, 0x96}},
                                   26,
                                   25},
                      SequenceCase{"Cga",
                                   AdapterKind::kCga,
                                   {{0x3D4, 0x06}, {0x3D5, 0x1A}},
                                   {{0x3D4, 0x06}, {0x3D5, 0x19}},
                                   26,
                                   25},
                      SequenceCase{"EgaLeavesTheCrtcAlone", AdapterKind::kEga, {}, {}, 25, 25}),
    [](const auto& p) { return std::string(p.param.name); });

// The VGA sequence goes through the base port the BIOS keeps at 0000:0463: 3B4h in the
// monochrome text mode.
TEST(StatusLineTest, VgaUsesTheBiosBasePort) {
  StatusRig rig(AdapterKind::kVga);
  rig.driver().video(ax(0x0007));
  ASSERT_EQ(rig.machine().memory().peek16(0x463), 0x3B4);
  rig.machine().io().take_log();
  rig.driver().private_call(common::kShowStatusLine);
  const Writes w = crtc_writes(rig.machine().io().take_log());
  ASSERT_EQ(w.size(), 14u);
  // Seven registers make 14 writes, with the index port in the even places and the data port in
  // the odd ones.
  for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i].first, i % 2 ? 0x3B5 : 0x3B4);
  EXPECT_EQ(rig.block().get(f::video_seg), 0xB000);
  EXPECT_EQ(rig.machine().video().displayed_text().size(), 26u);
}

TEST(StatusLineTest, ShowClearsTheWholeLineInTheSpaceColourFirst) {
  StatusRig rig(AdapterKind::kVga);
  rig.block().set(f::status_colour(driver::kSpaceColour), 0x70);
  const uint16_t base = rig.block().get(f::status_base);
  for (uint16_t n = 0; n < 80; ++n) rig.poke_cell(base + 2 * n, Cell{'#', 0x4F});
  rig.driver().private_call(common::kShowStatusLine);
  // No field text reaches these cells, so a # left in one of them would mean that the line was not
  // cleared. Cell 79 is blank as well: showing the line does not draw the disk light's idle cell.
  for (uint8_t n : {9, 10, 21, 22, 33, 34, 46, 47, 51, 64, 65, 74, 77, 78, 79}) {
    EXPECT_EQ(rig.status_cell(n), (Cell{' ', 0x77})) << int{n};
  }
}

// 80 x 50 with the 8-line font: the line is row 50, below every text row.
TEST(StatusLineTest, FiftyRowsPutTheLineBelowRowFifty) {
  StatusRig rig(AdapterKind::kVga);
  rig.machine().io().take_log();
  rig.driver().video(ax(0x1112));
  EXPECT_EQ(rig.block().get(f::status_base), 8000);
  EXPECT_TRUE(rig.block().has_mode(common::kStatusOnScreen));
  const Writes w = crtc_writes(rig.machine().io().take_log());
  ASSERT_GE(w.size(), 14u);
  // The BIOS programs the controller too when it loads the font, so the line's own 14 writes are
  // taken from the end. Places 11 and 13 hold the data for registers 12h and 15h. A row is 8 scan
  // lines here, so 96h becomes 9Eh.
  const Writes tail(w.end() - 14, w.end());
  EXPECT_EQ(tail[11], (std::pair<uint16_t, uint8_t>{0x3D5, 0x97}));  // 8Fh + 8
  EXPECT_EQ(tail[13], (std::pair<uint16_t, uint8_t>{0x3D5, 0x9E}));
  // The timer runs before the display is read, so the line also has to survive the clock's
  // updates.
  rig.let_ticks_pass(20);
  const auto rows = rig.machine().video().displayed_text();
  ASSERT_EQ(rows.size(), 51u);
  EXPECT_EQ(row_text(rows[50]).substr(48, 16), "Tue  22 Dec 2026");
  EXPECT_EQ(row_text(rows[50]).substr(68, 1), ":");
}

TEST(StatusLineTest, GraphicsModeHidesTheLineAndTextModeBringsItBack) {
  StatusRig rig(AdapterKind::kVga);
  rig.driver().video(ax(0x0013));
  EXPECT_FALSE(rig.block().has_mode(common::kStatusOnScreen));
  EXPECT_FALSE(rig.block().has_mode(common::kTextMode));
  // The wish for the line outlives the mode change while the on-screen bit falls; the return to
  // mode 3 then shows the line again.
  EXPECT_TRUE(rig.block().has_mode(common::kLine26Wanted));
  EXPECT_TRUE(rig.machine().video().shows_graphics());
  rig.machine().io().take_log();
  // Timer ticks must leave the controller alone while graphics are shown.
  rig.let_ticks_pass(40);
  EXPECT_TRUE(crtc_writes(rig.machine().io().take_log()).empty());

  rig.driver().video(ax(0x0003));
  EXPECT_TRUE(rig.block().has_mode(common::kStatusOnScreen));
  const auto rows = rig.machine().video().displayed_text();
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(row_text(rows[25]).substr(48, 3), "Tue");
}

// Page 1 displayed: the re-show step marks the line shown but neither draws nor
// programs anything; selecting page 0 through the BIOS shows it.
TEST(StatusLineTest, APageOtherThanZeroKeepsTheLineOffUntilPageZeroIsBack) {
  StatusRig rig(AdapterKind::kVga);
  rig.driver().private_call(common::kHideStatusLine);
  // Set by hand after the hide, so that the line is wanted but not on screen when the page select
  // reaches the hook.
  rig.block().set_mode_bits(common::kLine26Wanted);
  const uint16_t base = rig.block().get(f::status_base);
  for (uint16_t n = 0; n < 80; ++n) rig.poke_cell(base + 2 * n, Cell{'#', 0x07});
  rig.machine().io().take_log();
  rig.driver().video(ax(0x0501));
  EXPECT_TRUE(rig.block().has_mode(common::kStatusOnScreen));
  // Checked through line_registers because a BIOS page select writes the controller's start
  // address itself, and that is no part of showing the line.
  EXPECT_TRUE(line_registers(rig.machine().io().take_log()).empty());
  EXPECT_EQ(rig.status_text(0, 80), std::string(80, '#'));

  rig.driver().video(ax(0x0500));
  EXPECT_EQ(rig.status_text(48, 3), "Tue");
  EXPECT_EQ(rig.machine().video().displayed_text().size(), 26u);
}

TEST(StatusLineTest, AScrollShowsAnOverwrittenLineAgain) {
  StatusRig rig(AdapterKind::kVga);
  const uint16_t base = rig.block().get(f::status_base);
  // This blanks the mark in cell 76 along with the rest, which is why the check that follows
  // clears the on-screen bit.
  for (uint16_t n = 0; n < 80; ++n) rig.poke_cell(base + 2 * n, Cell{' ', 0x07});
  rig.call(driver::check_status_line);
  ASSERT_FALSE(rig.block().has_mode(common::kStatusOnScreen));
  platform::Registers scroll = ax(0x0601);
  scroll.bx = 0x0700;
  // The window ends at row 24, column 79, above the line in row 25, so the scroll itself cannot
  // bring the text back; the driver has to draw it.
  scroll.dx = 0x184F;
  rig.driver().video(scroll);
  EXPECT_TRUE(rig.block().has_mode(common::kStatusOnScreen));
  EXPECT_EQ(rig.status_cell(76).character, 'm');
  EXPECT_EQ(rig.status_text(48, 3), "Tue");
}

// A timer refresh in the middle of the show checks cell 76 while the line is being
// drawn: it must not take the half-drawn line for an overwritten one.
TEST(StatusLineTest, ARefreshTickDuringTheShowLeavesTheLineShown) {
  // The counts place the tick at earlier and later points of the show, each time on a new rig so
  // that no round depends on the one before.
  for (int nth : {2, 40, 120, 200}) {
    StatusRig rig(AdapterKind::kVga);
    rig.driver().private_call(common::kHideStatusLine);
    rig.let_ticks_pass(1);
    rig.block().set(driver::clock_refresh_tick, 0);  // the next tick refreshes
    {
      testing_support::TickAtStore tick(rig.machine(), nth);
      rig.driver().private_call(common::kShowStatusLine);
      // Without this, a count beyond the last store would pass with no tick at all.
      ASSERT_TRUE(tick.fired()) << nth;
    }
    EXPECT_TRUE(rig.block().has_mode(common::kStatusOnScreen)) << nth;
    // The field was set to 0 above, so finding the current tick in it proves that the refresh took
    // place.
    EXPECT_EQ(rig.block().get(driver::clock_refresh_tick), static_cast<uint16_t>(rig.ticks()))
        << nth;
    EXPECT_EQ(rig.status_cell(76).character, 'm') << nth;
  }
}

TEST(StatusLineTest, ShowInWindowModeChangesNothing) {
  StatusRig rig(AdapterKind::kVga, tools::DriverBuild::kClean);
  const uint8_t flags = rig.block().get(f::mode_flags);
  // The clean build starts without the line mode, and the test depends on that: the show must then
  // leave the flags, the controller and the 25 rows as they are.
  ASSERT_FALSE(rig.block().has_mode(common::kLine26Mode));
  rig.machine().io().take_log();
  rig.driver().private_call(common::kShowStatusLine);
  EXPECT_EQ(rig.block().get(f::mode_flags), flags);
  EXPECT_TRUE(crtc_writes(rig.machine().io().take_log()).empty());
  EXPECT_EQ(rig.machine().video().displayed_text().size(), 25u);
}

}  // namespace
