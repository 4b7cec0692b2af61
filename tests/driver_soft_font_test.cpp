// Soft-font switching with the real TVK.EXE resident: what the character generator holds
// after mode sets and font changes in each text geometry, normal against alternate font,
// the plane 2 register sequence and the text mode it leaves, port 3DDh on adapters
// without EGA, and the cases that load nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "driver/core/font_loader.h"
#include "machine/video/ega_vga_adapter.h"
#include "machine/video/video_rom.h"
#include "support/case_names.h"
#include "support/driver_rig.h"

namespace {

using machine::AdapterKind;
using testing_support::DriverRig;
namespace f = common::field;

constexpr int kApplyRoutine = 1;
constexpr int kTickRoutine = 2;
constexpr uint8_t kApplyVector = 0x61;
constexpr uint16_t kUserFontSegment = 0x8800;  // free memory above the resident driver

const tools::DriverFonts& delivered_fonts() {
  static const tools::DriverFonts fonts = [] {
    std::string error;
    auto read = tools::read_driver_fonts(std::filesystem::path(TAVRIK_SOURCE_DIR) / "data", error);
    if (!read) throw std::runtime_error(error);
    return *read;
  }();
  return fonts;
}

// Where the glyphs the character generator should hold come from.
enum class Source { kRom8, kRom14, kRom16, kLoaded8, kLoaded16 };

struct GlyphSource {
  std::span<const uint8_t> bytes;
  int height;
};

GlyphSource glyphs_of(Source s) {
  switch (s) {
    case Source::kRom8:
      return {machine::video_rom::font(8), 8};
    case Source::kRom14:
      return {machine::video_rom::font(14), 14};
    case Source::kRom16:
      return {machine::video_rom::font(16), 16};
    case Source::kLoaded8:
      return {delivered_fonts().font8, 8};
    case Source::kLoaded16:
      return {delivered_fonts().font16, 16};
  }
  return {};
}

// How a test reaches the text geometry it wants, through the resident driver's hook.
enum class Setup {
  kMode3,       // 80x25
  kMode7,       // monochrome 80x25
  kRows8x8,     // mode 3, then the 8x8 ROM font: 43 rows on EGA, 50 on VGA
  kNineLines,   // mode 3, then a 9-line user font (AX=1110h)
  kGraphics13,  // VGA 320x200 graphics
};

std::vector<uint8_t> configured_driver(const std::function<void(common::ImageBlock&)>& edit) {
  std::vector<uint8_t> exe = testing_support::delivered_driver(tools::DriverBuild::kConfigured);
  common::ImageBlock block = testing_support::file_block(exe);
  if (edit) edit(block);
  return exe;
}

class SoftFontRig {
 public:
  SoftFontRig(AdapterKind adapter, const std::vector<uint8_t>& exe) : rig_(adapter) {
    EXPECT_EQ(rig_.run(exe), 0x0300);
    segment_ = rig_.resident_segment().value_or(0);
  }

  machine::Machine& machine() { return rig_.machine(); }
  testing_support::InspectedBlock block() { return rig_.block_at(segment_); }
  machine::EgaVgaAdapter& ega() { return dynamic_cast<machine::EgaVgaAdapter&>(machine().video()); }
  uint8_t plane2(uint32_t offset) { return ega().planes().at(2, offset); }

  void set_alternate(bool on) {
    testing_support::InspectedBlock b = block();
    if (on) {
      b.set_mode_bits(common::kAlternateFont);
    } else {
      b.clear_mode_bits(common::kAlternateFont);
    }
  }

  platform::Registers video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                            uint16_t es = 0, uint16_t bp = 0) {
    platform::Registers in;
    in.ax = ax;
    in.bx = bx;
    in.cx = cx;
    in.dx = dx;
    in.es = es;
    in.bp = bp;
    return rig_.video(in);
  }

  void setup(Setup s) {
    switch (s) {
      case Setup::kMode3:
        video(0x0003);
        break;
      case Setup::kMode7:
        video(0x0007);
        break;
      case Setup::kRows8x8:
        video(0x0003);
        video(0x1112);
        break;
      case Setup::kNineLines: {
        video(0x0003);
        std::vector<uint8_t> font(256 * 9);
        for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(0x81 | i);
        machine().memory().load(machine::linear(kUserFontSegment, 0), font);
        video(0x1110, 0x0900, 256, 0, kUserFontSegment, 0);
        break;
      }
      case Setup::kGraphics13:
        video(0x0013);
        break;
    }
  }

  // apply_font as the FONT SWITCH hot key calls it: from a routine running in the
  // driver's segment, interrupts enabled or not. Returns the registers before and after.
  std::pair<platform::Registers, platform::Registers> apply_directly(bool interrupts_on = false) {
    std::pair<platform::Registers, platform::Registers> seen;
    rig_.program().set(kApplyRoutine, [&](platform::Cpu& cpu) {
      const uint16_t caller_cs = cpu.cs;
      cpu.cs = segment_;
      if (interrupts_on) {
        cpu.sti();
      } else {
        cpu.cli();
      }
      cpu.ax = 0x1234;
      cpu.bx = 0x5678;
      cpu.es = 0x4321;
      seen.first = cpu;
      driver::apply_font(cpu);
      seen.second = cpu;
      cpu.cs = caller_cs;
      if (interrupts_on) cpu.sti();  // takes what arrived during the load
    });
    testing_support::TestProgram::point_vector(machine(), kApplyVector,
                                               rig_.program().place_stub(machine(), kApplyRoutine));
    machine().run_interrupt(kApplyVector, {});
    return seen;
  }

  DriverRig& rig() { return rig_; }

 private:
  DriverRig rig_;
  uint16_t segment_ = 0;
};

// Every code of font block 0: its scan lines from the source and, when the driver loaded
// it, a blank line right under the glyph.
void expect_block0(SoftFontRig& rig, Source source, bool blank_line_under,
                   const std::string& where) {
  const GlyphSource g = glyphs_of(source);
  ASSERT_EQ(g.bytes.size(), 256u * static_cast<unsigned>(g.height)) << where;
  int mismatches = 0;
  for (unsigned code = 0; code < 256 && mismatches < 4; ++code) {
    for (int y = 0; y < g.height; ++y) {
      const uint8_t want =
          g.bytes[code * static_cast<unsigned>(g.height) + static_cast<unsigned>(y)];
      const uint8_t got = rig.plane2(code * 32 + static_cast<unsigned>(y));
      if (got != want) {
        ADD_FAILURE() << where << ": code " << code << " line " << y << " is " << int{got}
                      << ", want " << int{want};
        ++mismatches;
        break;
      }
    }
    if (blank_line_under && rig.plane2(code * 32 + static_cast<unsigned>(g.height)) != 0) {
      ADD_FAILURE() << where << ": code " << code << " has no blank line under the glyph";
      ++mismatches;
    }
  }
}

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& p) {
  return p.param.name;
}
template <typename Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// ---------------------------------------------------------------------------------------

struct LoadCase {
  std::string name;
  AdapterKind adapter;
  Setup setup;
  bool alternate;
  uint8_t char_height;  // what the post-processing derived
  Source expected;
  bool loaded_by_driver;  // false: the BIOS's font stays
};

class SoftFontLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SoftFontLoadTest, CharacterGeneratorHoldsTheChosenFontAfterTheVideoCall) {
  const LoadCase& c = GetParam();
  SoftFontRig rig(c.adapter, configured_driver({}));
  rig.set_alternate(c.alternate);
  rig.setup(c.setup);
  EXPECT_EQ(rig.block().get(f::char_height), c.char_height);
  expect_block0(rig, c.expected, c.loaded_by_driver, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    SoftFont, SoftFontLoadTest,
    ::testing::Values(
        LoadCase{"Vga25Normal", AdapterKind::kVga, Setup::kMode3, false, 16, Source::kRom16, true},
        LoadCase{"Vga25Alternate", AdapterKind::kVga, Setup::kMode3, true, 16, Source::kLoaded16,
                 true},
        LoadCase{"VgaMono25Alternate", AdapterKind::kVga, Setup::kMode7, true, 16,
                 Source::kLoaded16, true},
        LoadCase{"Vga50Normal", AdapterKind::kVga, Setup::kRows8x8, false, 8, Source::kRom8, true},
        LoadCase{"Vga50Alternate", AdapterKind::kVga, Setup::kRows8x8, true, 8, Source::kLoaded8,
                 true},
        LoadCase{"Ega43Normal", AdapterKind::kEga, Setup::kRows8x8, false, 8, Source::kRom8, true},
        LoadCase{"Ega43Alternate", AdapterKind::kEga, Setup::kRows8x8, true, 8, Source::kLoaded8,
                 true},
        LoadCase{"EgaMono43Alternate", AdapterKind::kEgaMono, Setup::kRows8x8, true, 8,
                 Source::kLoaded8, true},
        // 9 scan lines count as 8: the 8-line font, the ninth line of each cell blank.
        LoadCase{"VgaNineLineNormal", AdapterKind::kVga, Setup::kNineLines, false, 8, Source::kRom8,
                 true},
        LoadCase{"VgaNineLineAlternate", AdapterKind::kVga, Setup::kNineLines, true, 8,
                 Source::kLoaded8, true},
        // No 14-line entry in the table: the BIOS font stays.
        LoadCase{"Ega25AlternateHasNoFont", AdapterKind::kEga, Setup::kMode3, true, 14,
                 Source::kRom14, false}),
    case_name<LoadCase>);

// ---------------------------------------------------------------------------------------

// Font tables the configurator or a user may leave, on VGA in 50 rows, switching to the
// alternate font. Codes inside [first, first + count) come from the loaded 8-line font,
// the others keep the ROM font.
struct TableCase {
  std::string name;
  std::function<void(common::ImageBlock&)> edit;
  Source inside;
  unsigned first;
  unsigned count;
};

class SoftFontTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(SoftFontTableTest, AlternateEightLineFontFollowsTheTable) {
  const TableCase& c = GetParam();
  SoftFontRig rig(AdapterKind::kVga, configured_driver(c.edit));
  rig.setup(Setup::kRows8x8);
  const std::vector<uint8_t> above_block0(rig.ega().planes().plane(2).begin() + 0x2000,
                                          rig.ega().planes().plane(2).begin() + 0x4000);
  rig.set_alternate(true);
  rig.apply_directly();  // as the hot key does: over the normal font, not the BIOS's

  const GlyphSource rom = glyphs_of(Source::kRom8);
  const GlyphSource inside = glyphs_of(c.inside);
  for (unsigned code = 0; code < 256; ++code) {
    const bool in_font = code >= c.first && code < c.first + c.count;
    const GlyphSource& g = in_font ? inside : rom;
    const unsigned index = in_font ? code - c.first : code;
    for (unsigned y = 0; y < 8; ++y) {
      ASSERT_EQ(rig.plane2(code * 32 + y), g.bytes[index * 8 + y])
          << c.name << ": code " << code << " line " << y;
    }
  }
  EXPECT_TRUE(std::equal(above_block0.begin(), above_block0.end(),
                         rig.ega().planes().plane(2).begin() + 0x2000))
      << c.name << ": only font block 0 is written";
}

INSTANTIATE_TEST_SUITE_P(
    SoftFont, SoftFontTableTest,
    ::testing::Values(
        TableCase{"DeliveredTable", {}, Source::kLoaded8, 0, 256},
        // The table ends at slot 1: the loaded fonts behind it are never reached.
        TableCase{"EndMarkHidesLaterSlots",
                  [](common::ImageBlock& b) { b.set(f::font_height(1), common::kFontTableEnd); },
                  Source::kRom8, 0, 0},
        // Slot 0 becomes a second ROM 8-line entry: the alternate is slot 1, the loaded
        // font in slot 3 is a third entry and never used.
        TableCase{"ThirdEntryOfAHeightUnused",
                  [](common::ImageBlock& b) { b.set(f::font_height(0), 8); }, Source::kRom8, 0, 0},
        // A disabled slot is skipped without ending the table.
        TableCase{"DisabledSlotSkipped",
                  [](common::ImageBlock& b) { b.set(f::font_height(1), common::kFontDisabled); },
                  Source::kLoaded8, 0, 256},
        TableCase{"FirstCharAndCount",
                  [](common::ImageBlock& b) {
                    b.set(f::font_first_char(3), 0x80);
                    b.set(f::font_char_count(3), 0x40);
                  },
                  Source::kLoaded8, 0x80, 0x40},
        // 256 characters from F0h would run into font block 1: they stop at FFh.
        TableCase{"CodesPastFFhNotWritten",
                  [](common::ImageBlock& b) { b.set(f::font_first_char(3), 0xF0); },
                  Source::kLoaded8, 0xF0, 0x10}),
    case_name<TableCase>);

// ---------------------------------------------------------------------------------------

struct RegisterCase {
  std::string name;
  AdapterKind adapter;
  Setup setup;
  uint8_t text_memory;  // graphics controller register 06h put back
};

class SoftFontRegisterTest : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(SoftFontRegisterTest, OpensPlaneTwoThenRestoresFixedTextValues) {
  const RegisterCase& c = GetParam();
  SoftFontRig rig(c.adapter, configured_driver({}));
  rig.setup(c.setup);
  rig.machine().io().take_log();
  rig.apply_directly();
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  for (const machine::PortWrite& w : rig.machine().io().take_log())
    writes.emplace_back(w.port, w.value);

  const std::vector<std::pair<uint16_t, uint8_t>> expected = {
      {0x3C4, 0x02}, {0x3C5, 0x04}, {0x3C4, 0x04},          {0x3C5, 0x07}, {0x3CE, 0x05},
      {0x3CF, 0x00}, {0x3CE, 0x06}, {0x3CF, 0x04},          {0x3CE, 0x04}, {0x3CF, 0x02},
      {0x3C4, 0x02}, {0x3C5, 0x03}, {0x3C4, 0x04},          {0x3C5, 0x03}, {0x3CE, 0x05},
      {0x3CF, 0x10}, {0x3CE, 0x06}, {0x3CF, c.text_memory}, {0x3CE, 0x04}, {0x3CF, 0x00}};
  EXPECT_EQ(writes, expected) << c.name;
  EXPECT_EQ(rig.ega().sequencer_register(0x02) & 0x0F, 0x03) << c.name;
  EXPECT_EQ(rig.ega().sequencer_register(0x04) & 0x0C, 0x00) << c.name << ": odd/even, no chain 4";
  EXPECT_EQ(rig.ega().graphics_register(0x05), 0x10) << c.name;
  EXPECT_EQ(rig.ega().graphics_register(0x06), c.text_memory) << c.name;
  EXPECT_EQ(rig.ega().graphics_register(0x04), 0x00) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    SoftFont, SoftFontRegisterTest,
    ::testing::Values(RegisterCase{"VgaColour", AdapterKind::kVga, Setup::kMode3, 0x0E},
                      RegisterCase{"VgaMonochrome", AdapterKind::kVga, Setup::kMode7, 0x0A},
                      RegisterCase{"EgaColour", AdapterKind::kEga, Setup::kRows8x8, 0x0E},
                      RegisterCase{"EgaMonochrome", AdapterKind::kEgaMono, Setup::kRows8x8, 0x0A}),
    case_name<RegisterCase>);

// ---------------------------------------------------------------------------------------

// The FONT SWITCH hot key's path: the bit toggled, then apply_font inside the keyboard
// interrupt. Text on screen stays, and the screen takes new text afterwards.
TEST(SoftFontHotKeyPath, TogglesBetweenRomAndLoadedFontAndKeepsTheScreen) {
  SoftFontRig rig(AdapterKind::kVga, configured_driver({}));
  rig.setup(Setup::kMode3);
  machine::Memory& m = rig.machine().memory();
  const std::string before = "Before";
  for (std::size_t i = 0; i < before.size(); ++i) {
    m.write(machine::linear(0xB800, static_cast<uint16_t>(2 * i)), static_cast<uint8_t>(before[i]));
    m.write(machine::linear(0xB800, static_cast<uint16_t>(2 * i + 1)), 0x1E);
  }
  const machine::PlaneMemory& planes = rig.ega().planes();
  const std::vector<uint8_t> plane0(planes.plane(0).begin(), planes.plane(0).end());
  const std::vector<uint8_t> plane1(planes.plane(1).begin(), planes.plane(1).end());
  const std::vector<uint8_t> plane3(planes.plane(3).begin(), planes.plane(3).end());

  struct Step {
    bool alternate;
    Source expected;
  };
  for (const Step& step : {Step{true, Source::kLoaded16}, Step{false, Source::kRom16},
                           Step{true, Source::kLoaded16}}) {
    rig.set_alternate(step.alternate);
    auto [in, out] = rig.apply_directly();
    expect_block0(rig, step.expected, true, step.alternate ? "alternate" : "normal");
    EXPECT_EQ(out.ax, in.ax);
    EXPECT_EQ(out.bx, in.bx);
    EXPECT_EQ(out.es, in.es);
    EXPECT_EQ(out.flags, in.flags);  // interrupts stay off in the keyboard interrupt
  }
  EXPECT_TRUE(std::equal(plane0.begin(), plane0.end(), planes.plane(0).begin()));
  EXPECT_TRUE(std::equal(plane1.begin(), plane1.end(), planes.plane(1).begin()));
  EXPECT_TRUE(std::equal(plane3.begin(), plane3.end(), planes.plane(3).begin()));

  m.write(machine::linear(0xB800, 160), 'A');  // row 1 through odd/even text addressing
  m.write(machine::linear(0xB800, 161), 0x07);
  const std::vector<machine::TextRow> rows = rig.machine().video().displayed_text();
  ASSERT_GE(rows.size(), 2u);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(rows[0][i], (machine::TextCell{static_cast<uint8_t>(before[i]), 0x1E}));
  }
  EXPECT_EQ(rows[1][0], (machine::TextCell{'A', 0x07}));
  // The monitor draws the loaded glyph for a Cyrillic capital.
  const machine::Glyph g = rig.machine().video().glyph(0x80, 0x07);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(g.rows[static_cast<std::size_t>(y)] >> (g.width - 8),
              delivered_fonts().font16[0x80 * 16 + static_cast<std::size_t>(y)]);
  }
}

// ---------------------------------------------------------------------------------------

struct NoLoadCase {
  std::string name;
  AdapterKind adapter;
  Setup setup;
  std::function<void(common::ImageBlock&)> edit;
};

class SoftFontNoLoadTest : public ::testing::TestWithParam<NoLoadCase> {};

TEST_P(SoftFontNoLoadTest, TouchesNoPortAndNoGlyph) {
  const NoLoadCase& c = GetParam();
  SoftFontRig rig(c.adapter, configured_driver(c.edit));
  rig.set_alternate(true);
  rig.setup(c.setup);
  const std::vector<uint8_t> plane2(rig.ega().planes().plane(2).begin(),
                                    rig.ega().planes().plane(2).end());
  rig.machine().io().take_log();
  rig.apply_directly();
  EXPECT_TRUE(rig.machine().io().take_log().empty()) << c.name;
  EXPECT_TRUE(std::equal(plane2.begin(), plane2.end(), rig.ega().planes().plane(2).begin()))
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    SoftFont, SoftFontNoLoadTest,
    ::testing::Values(NoLoadCase{"GraphicsMode", AdapterKind::kVga, Setup::kGraphics13, {}},
                      NoLoadCase{"NoEntryOfTheHeight", AdapterKind::kEga, Setup::kMode3, {}},
                      NoLoadCase{"FontSwitchingOff", AdapterKind::kVga, Setup::kMode3,
                                 [](common::ImageBlock& b) { b.set(f::font_switch_enabled, 0); }},
                      // Start-up released the fonts: only bit 0 keeps them.
                      NoLoadCase{"FontSwitchingBitZeroClear", AdapterKind::kVga, Setup::kMode3,
                                 [](common::ImageBlock& b) { b.set(f::font_switch_enabled, 2); }}),
    case_name<NoLoadCase>);

TEST(SoftFontSwitchingOff, ModeSetLeavesTheBiosFont) {
  SoftFontRig rig(AdapterKind::kVga, configured_driver([](common::ImageBlock& b) {
                    b.set(f::font_switch_enabled, 0);
                  }));
  rig.set_alternate(true);
  rig.setup(Setup::kMode3);
  expect_block0(rig, Source::kRom16, false, "switching off");
}

// ---------------------------------------------------------------------------------------

class SoftFontSelectPortTest : public ::testing::TestWithParam<AdapterKind> {};

TEST_P(SoftFontSelectPortTest, WritesTheChoiceToPort3DDh) {
  SoftFontRig rig(GetParam(), configured_driver({}));
  EXPECT_EQ(rig.machine().video().font_select_latch(), std::optional<uint8_t>{0x03})
      << "start-up selects the normal font";

  struct Step {
    bool alternate;
    uint8_t value;
  };
  for (const Step& step : {Step{true, 0x00}, Step{false, 0x03}}) {
    rig.set_alternate(step.alternate);
    rig.machine().io().take_log();
    rig.apply_directly();
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (const machine::PortWrite& w : rig.machine().io().take_log()) {
      writes.emplace_back(w.port, w.value);
    }
    EXPECT_EQ(writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x3DD, step.value}}));
  }
  // And after a mode set, through the video hook.
  rig.set_alternate(true);
  rig.video(GetParam() == AdapterKind::kMda ? 0x0007 : 0x0003);
  EXPECT_EQ(rig.machine().video().font_select_latch(), std::optional<uint8_t>{0x00});
}

INSTANTIATE_TEST_SUITE_P(SoftFont, SoftFontSelectPortTest,
                         ::testing::Values(AdapterKind::kCga, AdapterKind::kMda),
                         [](const ::testing::TestParamInfo<AdapterKind>& case_info) {
                           const auto& p = case_info.param;
                           return testing_support::adapter_case_name(p);
                         });

// ---------------------------------------------------------------------------------------

// A load from the video hook runs with interrupts enabled. While plane 2 is mapped at
// A000h the text screen is not reachable, so no interrupt may run inside that window.
TEST(SoftFontInterrupts, TimerTicksNeverSeeThePlaneTwoWindow) {
  SoftFontRig rig(AdapterKind::kVga, configured_driver({}));
  rig.setup(Setup::kMode3);
  rig.set_alternate(true);
  std::vector<uint8_t> seen;
  rig.rig().program().set(kTickRoutine, [&](platform::Cpu& cpu) {
    seen.push_back(rig.ega().graphics_register(0x06));
    cpu.out8(0x20, 0x20);
  });
  testing_support::TestProgram::point_vector(
      rig.machine(), 0x08, rig.rig().program().place_stub(rig.machine(), kTickRoutine));
  // Channel 0 at a divisor of 8: many ticks fall within one font load (about 140 clocks
  // at the default speed).
  rig.machine().io().out(0x43, 0x34);
  rig.machine().io().out(0x40, 8);
  rig.machine().io().out(0x40, 0);

  rig.apply_directly(/*interrupts_on=*/true);
  ASSERT_FALSE(seen.empty()) << "no tick came during the test";
  for (uint8_t gr06 : seen) EXPECT_EQ(gr06, 0x0E);
  expect_block0(rig, Source::kLoaded16, true, "loaded with interrupts on");
}

}  // namespace
