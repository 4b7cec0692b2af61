// The screen geometry the video post-processing records for every text mode the virtual
// PC's adapters offer, and that graphics modes record none.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "support/driver_rig.h"

namespace {

namespace f = common::field;
using machine::AdapterKind;
using testing_support::DriverRig;
using testing_support::kRigDataSegment;

// The values a text mode must leave in the driver's data block. In the EGA and VGA rows of the
// table they hang together: screen_bytes is rows x row_bytes, and window_offset is three rows
// before the end, as in 4000 - 3 x 160 = 3520.
struct Geometry {
  uint16_t video_seg;
  // points is the height of the font in use, char_height that of the soft font to load; they
  // differ when no soft font has the height in use.
  uint8_t points, rows, char_height;
  uint16_t row_bytes, screen_bytes, window_offset;
  // The low byte of rows x points - 1. For 25 rows of 16 lines that is 399, or 18Fh, stored as
  // 8Fh; for 43 rows of 8 it is 343, or 157h, stored as 57h.
  uint8_t last_scan_line;
  // The status takes the last 22 cells of the row at window_offset: 3520 + 160 - 44 = 3636 with 80
  // columns, 1760 + 80 - 44 = 1796 with 40.
  uint16_t status_base;  // window mode
};

// The calls run in order on a fresh rig, so a font load follows the mode set it changes. A
// graphics case leaves want empty, and the test returns before reading it.
struct GeometryCase {
  const char* name;
  AdapterKind adapter;
  std::vector<platform::Registers> calls;  // through INT 10h, after start-up
  bool text;
  Geometry want;  // for a text mode
};

// GoogleTest finds this by its name and argument type, and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const GeometryCase& c, std::ostream* os) {
  *os << c.name;
}

// AH stays 0, the set-mode function, and AL takes the mode. Bit 7 is clear in the modes used here,
// so the BIOS also clears the screen.
platform::Registers set_mode(uint8_t mode) {
  platform::Registers r;
  r.ax = mode;
  return r;
}
// BH holds the character height and BL the font block. Function 1110h loads the 256 characters at
// ES:BP with that height; 1112h takes the 8x8 font from ROM, so its callers leave the height at 0.
platform::Registers font_call(uint16_t ax, uint8_t height = 0) {
  platform::Registers r;
  r.ax = ax;
  r.bx = static_cast<uint16_t>(height << 8);  // block 0
  r.cx = 256;
  r.es = kRigDataSegment;
  r.bp = 0x1000;
  return r;
}

class DriverGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

// The driver has to be resident before its segment can be asked for. The block is taken once,
// before the mode calls, and each get afterwards sees what the driver has written since.
TEST_P(DriverGeometryTest, PostProcessingRecordsTheModesGeometry) {
  const GeometryCase& c = GetParam();
  DriverRig rig(c.adapter);
  rig.run(testing_support::delivered_driver(tools::DriverBuild::kClean));  // window mode
  auto block = rig.block_at(rig.resident_segment().value());
  for (const platform::Registers& call : c.calls) rig.video(call);
  EXPECT_EQ(block.has_mode(common::kTextMode), c.text);
  EXPECT_FALSE(block.has_mode(common::kStatusOnScreen));
  // Graphics modes record no geometry, so there is nothing further to compare.
  if (!c.text) return;
  const Geometry& g = c.want;
  EXPECT_EQ(block.get(f::video_seg), g.video_seg);
  EXPECT_EQ(block.get(f::points), g.points);
  EXPECT_EQ(block.get(f::rows), g.rows);
  EXPECT_EQ(block.get(f::char_height), g.char_height);
  EXPECT_EQ(block.get(f::row_bytes), g.row_bytes);
  EXPECT_EQ(block.get(f::screen_bytes), g.screen_bytes);
  EXPECT_EQ(block.get(f::window_offset), g.window_offset);
  EXPECT_EQ(block.get(f::last_scan_line), g.last_scan_line);
  EXPECT_EQ(block.get(f::status_base), g.status_base);
}

// Without EGA the geometry is fixed; screen_bytes, points, rows and the rest keep the
// file's values.
constexpr Geometry kCgaColour{0xB800, 0, 0, 0, 160, 4000, 3520, 0, 3636};
// Differs from the colour set only in the segment, B000h.
constexpr Geometry kCgaMono{0xB000, 0, 0, 0, 160, 4000, 3520, 0, 3636};

// Row counts follow from the scan lines. A VGA has 400 in text modes, giving 25 rows of 16, 50 of
// 8 and 44 of 9 with 4 lines left over; an EGA has 350, giving 25 rows of 14 and 43 of 8. The CGA
// cases share one expectation even at 40 columns, because row_bytes stays at 160 there.
INSTANTIATE_TEST_SUITE_P(
    DriverGeometry, DriverGeometryTest,
    ::testing::Values(
        GeometryCase{"Vga80x25",
                     AdapterKind::kVga,
                     {set_mode(0x03)},
                     true,
                     {0xB800, 16, 25, 16, 160, 4000, 3520, 0x8F, 3636}},
        GeometryCase{"Vga80x50",
                     AdapterKind::kVga,
                     {set_mode(0x03), font_call(0x1112)},
                     true,
                     {0xB800, 8, 50, 8, 160, 8000, 7520, 0x8F, 7636}},
        GeometryCase{"Vga40x25",
                     AdapterKind::kVga,
                     {set_mode(0x01)},
                     true,
                     {0xB800, 16, 25, 16, 80, 2000, 1760, 0x8F, 1796}},
        GeometryCase{"VgaMode2",
                     AdapterKind::kVga,
                     {set_mode(0x02)},
                     true,
                     {0xB800, 16, 25, 16, 160, 4000, 3520, 0x8F, 3636}},
        GeometryCase{"VgaMode0",
                     AdapterKind::kVga,
                     {set_mode(0x00)},
                     true,
                     {0xB800, 16, 25, 16, 80, 2000, 1760, 0x8F, 1796}},
        GeometryCase{"VgaMonochromeText",
                     AdapterKind::kVga,
                     {set_mode(0x07)},
                     true,
                     {0xB000, 16, 25, 16, 160, 4000, 3520, 0x8F, 3636}},
        // A 9-line font: points 9, but the 8-line soft font is the one to load.
        GeometryCase{"Vga9LineFont",
                     AdapterKind::kVga,
                     {set_mode(0x03), font_call(0x1110, 9)},
                     true,
                     {0xB800, 9, 44, 8, 160, 7040, 6560, 0x8B, 6676}},
        GeometryCase{"VgaGraphics13h", AdapterKind::kVga, {set_mode(0x13)}, false, {}},
        GeometryCase{"VgaGraphics12h", AdapterKind::kVga, {set_mode(0x12)}, false, {}},
        GeometryCase{"Ega80x25",
                     AdapterKind::kEga,
                     {set_mode(0x03)},
                     true,
                     {0xB800, 14, 25, 14, 160, 4000, 3520, 0x5D, 3636}},
        GeometryCase{"Ega80x43",
                     AdapterKind::kEga,
                     {set_mode(0x03), font_call(0x1112)},
                     true,
                     {0xB800, 8, 43, 8, 160, 6880, 6400, 0x57, 6516}},
        GeometryCase{"Ega40x25",
                     AdapterKind::kEga,
                     {set_mode(0x01)},
                     true,
                     {0xB800, 14, 25, 14, 80, 2000, 1760, 0x5D, 1796}},
        GeometryCase{"EgaGraphics10h", AdapterKind::kEga, {set_mode(0x10)}, false, {}},
        GeometryCase{"EgaMonochrome80x25",
                     AdapterKind::kEgaMono,
                     {set_mode(0x07)},
                     true,
                     {0xB000, 14, 25, 14, 160, 4000, 3520, 0x5D, 3636}},
        GeometryCase{"EgaMonochrome80x43",
                     AdapterKind::kEgaMono,
                     {set_mode(0x07), font_call(0x1112)},
                     true,
                     {0xB000, 8, 43, 8, 160, 6880, 6400, 0x57, 6516}},
        GeometryCase{"Cga80x25", AdapterKind::kCga, {set_mode(0x03)}, true, kCgaColour},
        GeometryCase{"Cga40x25", AdapterKind::kCga, {set_mode(0x01)}, true, kCgaColour},
        GeometryCase{"CgaMode0", AdapterKind::kCga, {set_mode(0x00)}, true, kCgaColour},
        GeometryCase{"CgaMode2", AdapterKind::kCga, {set_mode(0x02)}, true, kCgaColour},
        GeometryCase{"CgaGraphics4", AdapterKind::kCga, {set_mode(0x04)}, false, {}},
        GeometryCase{"CgaGraphics6", AdapterKind::kCga, {set_mode(0x06)}, false, {}},
        GeometryCase{"Mda80x25", AdapterKind::kMda, {set_mode(0x07)}, true, kCgaMono}),
    [](const auto& p) { return std::string(p.param.name); });

// In 26th-line mode the status starts right behind the last text row, and the line comes
// back after a mode set only on screens of 80 columns or more.
TEST(DriverGeometryLine26Test, StatusBaseIsTheEndOfTheScreenAndNarrowScreensGetNoLine) {
  DriverRig rig(AdapterKind::kVga);
  rig.run(testing_support::delivered_driver(tools::DriverBuild::kConfigured));
  auto block = rig.block_at(rig.resident_segment().value());
  // Without the wish for the line, the loop below would say nothing about why it is hidden at 40
  // columns.
  ASSERT_TRUE(block.has_mode(common::kLine26Wanted));
  struct Case {
    std::vector<platform::Registers> calls;
    uint16_t status_base;
    bool shown;
  };
  // One rig goes through all the cases, so each starts with a mode set that undoes the one before.
  // The bases are full screens: 25 x 160 = 4000, 50 x 160 = 8000 and 25 x 80 = 2000.
  for (const Case& c :
       {Case{{set_mode(0x03)}, 4000, true}, Case{{set_mode(0x03), font_call(0x1112)}, 8000, true},
        Case{{set_mode(0x01)}, 2000, false}}) {
    for (const platform::Registers& call : c.calls) rig.video(call);
    EXPECT_EQ(block.get(f::status_base), c.status_base);
    EXPECT_EQ(block.has_mode(common::kStatusOnScreen), c.shown) << c.status_base;
    EXPECT_TRUE(block.has_mode(common::kLine26Wanted)) << "wanted survives mode sets";
  }
}

}  // namespace

// A font load that adds rows (mode 3, then 8x8 characters: `mode co80,50`) moves the line
// below the new last row; the cells it left, now row 25 of the screen, are cleared as the
// mode set cleared the rest, on an EGA (line not displayed) as on a VGA.
class DriverGeometryLineMoveTest : public ::testing::TestWithParam<AdapterKind> {};

TEST_P(DriverGeometryLineMoveTest, TheOldLineIsClearedWhenMoreRowsShowIt) {
  DriverRig rig(GetParam());
  rig.run(testing_support::delivered_driver(tools::DriverBuild::kConfigured));
  auto block = rig.block_at(rig.resident_segment().value());
  rig.video(set_mode(0x03));
  const uint16_t old_base = block.get(f::status_base);
  // Reads a cell of colour text memory as one word, with the character in the low byte and the
  // attribute in the high byte.
  auto cell_word = [&](uint16_t offset) {
    const uint32_t at = machine::linear(0xB800, offset);
    return static_cast<uint16_t>(rig.machine().memory().peek(at) |
                                 rig.machine().memory().peek(at + 1) << 8);
  };
  // Column 76 of the drawn line holds an 'm', which serves as its mark. Without this check the
  // clearing test could pass on a line that was never there.
  ASSERT_EQ(cell_word(static_cast<uint16_t>(old_base + 2 * 76)) & 0xFF, 'm') << "line drawn";
  rig.video(font_call(0x1112));
  const uint16_t new_base = block.get(f::status_base);
  // The base moves from 4000 to 8000 on a VGA and to 6880 on an EGA. If it stayed, the loop below
  // would be looking at the line itself.
  ASSERT_GT(new_base, old_base);
  for (uint16_t n = 0; n < 80; ++n) {
    // 0720h is a space, 20h, in the normal attribute, 07h.
    EXPECT_EQ(cell_word(static_cast<uint16_t>(old_base + 2 * n)), 0x0720) << "cell " << n;
  }
  EXPECT_EQ(cell_word(static_cast<uint16_t>(new_base + 2 * 76)) & 0xFF, 'm') << "line moved";
}

INSTANTIATE_TEST_SUITE_P(Adapters, DriverGeometryLineMoveTest,
                         ::testing::Values(AdapterKind::kVga, AdapterKind::kEga),
                         [](const auto& p) {
                           std::string name(machine::adapter_name(p.param));
                           // Test names may not hold a hyphen, so any in the adapter's name are
                           // taken out.
                           std::erase(name, '-');
                           return name;
                         });
