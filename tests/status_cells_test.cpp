// The screen primitives of the status display: the blank rule, the retrace waits of
// every store and load, the labels, the visibility tests and the overwritten-line check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "driver/status/status_cells.h"
#include "support/status_rig.h"

namespace {

namespace f = common::field;
using driver::Cell;
using driver::StatusCell;
using machine::AdapterKind;
using testing_support::StatusRig;

constexpr uint16_t kScratchOffset = 0x0500;  // row 8 of page 0

struct BlankRuleCase {
  Cell given;
  bool raw;
  Cell stored;
};

TEST(StatusCellsTest, BlankRuleChangesOnlyTheStoredCopyOfABlank) {
  StatusRig rig(AdapterKind::kVga);
  const BlankRuleCase cases[] = {
      {{' ', 0x1F}, false, {' ', 0x11}},  // foreground takes the background
      {{'A', 0x1F}, false, {'A', 0x1F}},
      {{' ', 0x1F}, true, {' ', 0x1F}},   // the raw store keeps it
      {{' ', 0x9F}, false, {' ', 0x99}},  // the blink bit lands in the intensity bit too
      {{' ', 0x07}, false, {' ', 0x00}},
      {{0x00, 0x07}, false, {0x00, 0x07}},  // only 20h counts as a blank
  };
  for (const BlankRuleCase& c : cases) {
    uint16_t next = 0;
    Cell after_call;
    rig.call([&](platform::Cpu& cpu) {
      Cell cell = c.given;
      next = c.raw ? driver::put_cell_raw(cpu, kScratchOffset, cell)
                   : driver::put_cell(cpu, kScratchOffset, cell);
      after_call = cell;
    });
    EXPECT_EQ(rig.screen_cell(kScratchOffset), c.stored)
        << int{c.given.character} << " " << std::hex << int{c.given.attribute};
    EXPECT_EQ(after_call, c.given);
    EXPECT_EQ(next, kScratchOffset + 2);
  }
}

// Sees, at every store to and load from video memory, what the CRT status port says at
// that moment.
class RetraceWitness : public machine::MemoryMappedDevice {
 public:
  RetraceWitness(machine::Machine& m, uint16_t status_port) : machine_(m), port_(status_port) {
    machine_.memory().attach_video(this);
  }
  ~RetraceWitness() override { machine_.memory().attach_video(&machine_.video()); }

  uint8_t memory_read(uint32_t address) override {
    if (in_text(address)) reads.push_back(machine_.video().port_peek(port_));
    return machine_.video().memory_read(address);
  }
  void memory_write(uint32_t address, uint8_t value) override {
    if (in_text(address)) writes.push_back(machine_.video().port_peek(port_));
    machine_.video().memory_write(address, value);
  }
  uint8_t memory_peek(uint32_t address) const override {
    return machine_.video().memory_peek(address);
  }

  std::vector<uint8_t> reads, writes;

 private:
  static bool in_text(uint32_t a) { return a >= 0xB0000 && a < 0xC0000; }
  machine::Machine& machine_;
  uint16_t port_;
};

struct AdapterCase {
  const char* name;
  AdapterKind adapter;
  uint16_t status_port;
};

class StatusRetraceTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(StatusRetraceTest, EveryStoreAndLoadFallsInARetrace) {
  StatusRig rig(GetParam().adapter);
  rig.block().set_mode_bits(common::kStatusOnScreen);
  const uint64_t snow_before = rig.machine().video().snow_count();
  RetraceWitness witness(rig.machine(), GetParam().status_port);
  // Interrupts off, so that no timer tick adds its own (equally timed) stores.
  rig.call(
      [](platform::Cpu& cpu) {
        uint16_t at = kScratchOffset;
        for (int i = 0; i < 40; ++i) at = driver::put_cell(cpu, at, Cell{'x', 0x07});
        for (int i = 0; i < 40; ++i) at = driver::put_cell_raw(cpu, at, Cell{'y', 0x07});
        for (int i = 0; i < 40; ++i) at = driver::get_cell(cpu, at).next;
      },
      false);
  ASSERT_EQ(witness.writes.size(), 2u * 80);  // both bytes of each word
  for (uint8_t status : witness.writes) EXPECT_NE(status & 0x09, 0) << "store outside a retrace";
  ASSERT_EQ(witness.reads.size(), 2u * 40);
  for (uint8_t status : witness.reads) EXPECT_NE(status & 0x01, 0) << "load outside a retrace";
  EXPECT_EQ(rig.machine().video().snow_count(), snow_before);
}

// The same stores without the waits: the witness and the snow counter do see them.
TEST(StatusRetraceTest, StoresWithoutTheWaitsShowAsSnow) {
  StatusRig rig(AdapterKind::kCga);
  const uint64_t snow_before = rig.machine().video().snow_count();
  RetraceWitness witness(rig.machine(), 0x3DA);
  // Stores over a whole frame (a sixtieth of a second) at the machine's speed, so that
  // some fall while the beam draws.
  const machine::Machine& m = rig.machine();
  const uint64_t stores = machine::kPitHz / 60 * m.parts_per_clock() / machine::kInstructionParts;
  rig.call([stores](platform::Cpu& cpu) {
    for (uint64_t i = 0; i < stores; ++i) {
      cpu.write16(0xB800, static_cast<uint16_t>(kScratchOffset + 2 * (i % 80)), 0x0778);
    }
  });
  int outside = 0;
  for (uint8_t status : witness.writes) outside += (status & 0x09) == 0;
  EXPECT_GT(outside, 0);
  EXPECT_GT(rig.machine().video().snow_count(), snow_before);
}

INSTANTIATE_TEST_SUITE_P(StatusAdapters, StatusRetraceTest,
                         ::testing::Values(AdapterCase{"Cga", AdapterKind::kCga, 0x3DA},
                                           AdapterCase{"Ega", AdapterKind::kEga, 0x3DA},
                                           AdapterCase{"Vga", AdapterKind::kVga, 0x3DA},
                                           AdapterCase{"Mda", AdapterKind::kMda, 0x3BA}),
                         [](const auto& p) { return std::string(p.param.name); });

// Interrupts are off only from the retrace wait to the word access: the caller's
// interrupt flag comes back either way.
TEST(StatusCellsTest, InterruptFlagComesBackAsTheCallerHadIt) {
  StatusRig rig(AdapterKind::kVga);
  for (bool enabled : {false, true}) {
    bool after_put = !enabled, after_get = !enabled;
    rig.call(
        [&](platform::Cpu& cpu) {
          driver::put_cell(cpu, kScratchOffset, Cell{'q', 0x07});
          after_put = cpu.interrupts_enabled();
          driver::get_cell(cpu, kScratchOffset);
          after_get = cpu.interrupts_enabled();
        },
        enabled);
    EXPECT_EQ(after_put, enabled);
    EXPECT_EQ(after_get, enabled);
  }
}

// A CRTC programmed so that the beam never leaves the display gives no retrace at all:
// the access still ends and is made.
TEST(StatusCellsTest, ADisplayWithoutRetracesDoesNotHoldTheMachine) {
  StatusRig rig(AdapterKind::kCga);
  rig.machine().io().out(0x3D4, 0x01);  // horizontal displayed
  rig.machine().io().out(0x3D5, 0x7F);  // past the horizontal total: no horizontal blank
  rig.machine().io().out(0x3D4, 0x07);  // vertical sync position
  rig.machine().io().out(0x3D5, 0x7F);  // beyond the total: no vertical retrace
  rig.machine().io().out(0x3D4, 0x06);
  rig.machine().io().out(0x3D5, 0x7F);  // every row displayed
  ASSERT_EQ(rig.machine().io().peek(0x3DA) & 0x09, 0);
  rig.call([](platform::Cpu& cpu) { driver::put_cell(cpu, kScratchOffset, Cell{'z', 0x4E}); });
  EXPECT_EQ(rig.screen_cell(kScratchOffset), (Cell{'z', 0x4E}));
  Cell read;
  rig.call([&](platform::Cpu& cpu) { read = driver::get_cell(cpu, kScratchOffset).cell; });
  EXPECT_EQ(read, (Cell{'z', 0x4E}));
}

TEST(StatusCellsTest, CellNumbersCountFromStatusBase) {
  StatusRig rig(AdapterKind::kVga);
  const uint16_t base = rig.block().get(f::status_base);
  rig.call([](platform::Cpu& cpu) {
    driver::put_cell(cpu, StatusCell{5}, Cell{'5', 0x07});
    driver::put_cell_raw(cpu, StatusCell{79}, Cell{' ', 0x4E});
  });
  EXPECT_EQ(rig.screen_cell(base + 10), (Cell{'5', 0x07}));
  EXPECT_EQ(rig.screen_cell(base + 158), (Cell{' ', 0x4E}));
  Cell read;
  uint16_t next = 0;
  rig.call([&](platform::Cpu& cpu) {
    driver::CellRead r = driver::get_cell(cpu, StatusCell{5});
    read = r.cell;
    next = r.next;
  });
  EXPECT_EQ(read, (Cell{'5', 0x07}));
  EXPECT_EQ(next, base + 12);
}

struct LabelCase {
  const char* name;
  uint16_t label;
  bool shown;
  std::string text;  // status cells 0-11
  uint8_t attribute;
};

TEST(StatusCellsTest, LabelsAreTheirTextOrTenBlanks) {
  const LabelCase cases[] = {
      {"NumLockOn", f::num_lock_label, true, " NumLock ###", 0x08},
      {"NumLockOff", f::num_lock_label, false, "          ##", 0x00},  // one cell more
      {"ScrollOff", f::scroll_lock_label, false, "          ##", 0x00},
      {"CapsLockOn", f::caps_lock_label, true, " CapsLock ##", 0x08},
  };
  for (const LabelCase& c : cases) {
    StatusRig rig(AdapterKind::kVga);
    rig.block().set(f::status_colour(driver::kLockKeysColour), 0x1E);
    rig.block().set(f::status_colour(driver::kSpaceColour), 0x30);
    rig.call([](platform::Cpu& cpu) {
      for (uint8_t n = 0; n < 12; ++n) driver::put_cell(cpu, StatusCell{n}, Cell{'#', 0x07});
    });
    rig.call([&](platform::Cpu& cpu) {
      driver::put_label(cpu, StatusCell{0}, c.label, driver::kLockKeysColour, c.shown);
    });
    EXPECT_EQ(rig.status_text(0, 12), c.text) << c.name;
    // Blanks inside a label follow the blank rule too.
    EXPECT_EQ(rig.status_cell(0).attribute, c.shown ? 0x11 : 0x33) << c.name;
    if (c.shown) {
      EXPECT_EQ(rig.status_cell(1).attribute, 0x1E) << c.name;
    }
  }
}

// A damaged length byte (a bad TVK.EXE, a poke) stays inside the label's ten cells; 255
// once made the drawing loop endless.
TEST(StatusCellsTest, ALabelLongerThanItsFieldIsCutAtTenCells) {
  for (const uint8_t length : {uint8_t{11}, uint8_t{200}, uint8_t{255}}) {
    StatusRig rig(AdapterKind::kVga);
    rig.block().set(common::Field<uint8_t>{f::caps_lock_label}, length);
    rig.call([](platform::Cpu& cpu) {
      for (uint8_t n = 0; n < 80; ++n) driver::put_cell(cpu, StatusCell{n}, Cell{'#', 0x07});
    });
    rig.call([&](platform::Cpu& cpu) {
      driver::put_label(cpu, StatusCell{0}, f::caps_lock_label, driver::kLockKeysColour, true);
    });
    EXPECT_EQ(rig.status_text(0, 10), " CapsLock ") << "length " << int{length};
    EXPECT_EQ(rig.status_text(10, 70), std::string(70, '#')) << "length " << int{length};
  }
}

struct VisibilityCase {
  const char* name;
  uint8_t mode_bits;  // of 01h and 40h
  uint16_t page_offset;
  bool visible;
  bool screen_ok;
};

TEST(StatusCellsTest, VisibleNeedsTheStatusShownPageZeroAndATextMode) {
  StatusRig rig(AdapterKind::kVga);
  const VisibilityCase cases[] = {
      {"AllThree", 0x41, 0, true, true},
      {"StatusNotShown", 0x40, 0, false, true},
      {"PageOne", 0x41, 0x1000, false, false},
      {"GraphicsMode", 0x01, 0, false, false},
  };
  for (const VisibilityCase& c : cases) {
    rig.block().clear_mode_bits(0x41);
    rig.block().set_mode_bits(c.mode_bits);
    rig.machine().memory().poke16(0x44E, c.page_offset);
    bool visible = !c.visible, screen_ok = !c.screen_ok;
    rig.call([&](platform::Cpu& cpu) {
      visible = driver::status_visible(cpu);
      screen_ok = driver::status_screen_ok(cpu);
    });
    EXPECT_EQ(visible, c.visible) << c.name;
    EXPECT_EQ(screen_ok, c.screen_ok) << c.name;
  }
}

struct CheckCase {
  const char* name;
  bool line_mode;
  uint8_t cell76;
  bool still_shown;
};

TEST(StatusCellsTest, OverwritingTheMStopsDrawingOnlyInLineMode) {
  const CheckCase cases[] = {
      {"LineIntact", true, 'm', true},
      {"LineOverwritten", true, ' ', false},
      {"WindowModeIgnoresCell76", false, ' ', true},
  };
  for (const CheckCase& c : cases) {
    StatusRig rig(AdapterKind::kVga);
    rig.show_line();
    if (!c.line_mode) rig.block().clear_mode_bits(common::kLine26Mode);
    const uint16_t at = static_cast<uint16_t>(rig.block().get(f::status_base) + 2 * 76);
    rig.poke_cell(at, Cell{c.cell76, 0x07});
    rig.call(driver::check_status_line);
    EXPECT_EQ(rig.block().has_mode(common::kStatusOnScreen), c.still_shown) << c.name;
    EXPECT_TRUE(rig.block().has_mode(common::kLine26Wanted)) << c.name;
  }
}

}  // namespace
