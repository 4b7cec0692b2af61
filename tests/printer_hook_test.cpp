// The printer hook: calls pass to the BIOS while the printer is on; while it is cut off
// (Printer disable, Ctrl+Alt + right Shift) every call is swallowed, counted and
// answered "ready" with AH = D0h, and the indicator of status cell 45 steps once per
// 256 swallowed calls.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "support/keyboard_driver_rig.h"

namespace {

using keyboard_driver_testing::KeyboardDriverRig;
namespace f = common::field;

constexpr const char* kPrinterTap = "+lctrl +lalt rshift -lalt -lctrl";

platform::Registers printer_call(uint16_t ax, uint16_t flags = 0x0202) {
  platform::Registers in;
  in.ax = ax;
  in.bx = 0x1234;
  in.cx = 0x5678;
  in.dx = 0x0000;  // LPT1
  in.si = 0x1111;
  in.di = 0x2222;
  in.bp = 0x3333;
  in.ds = 0x4444;
  in.es = 0x5555;
  in.flags = flags;
  return in;
}

void expect_same_registers(const platform::Registers& got, const platform::Registers& want) {
  EXPECT_EQ(got.ax, want.ax);
  EXPECT_EQ(got.bx, want.bx);
  EXPECT_EQ(got.cx, want.cx);
  EXPECT_EQ(got.dx, want.dx);
  EXPECT_EQ(got.si, want.si);
  EXPECT_EQ(got.di, want.di);
  EXPECT_EQ(got.bp, want.bp);
  EXPECT_EQ(got.ds, want.ds);
  EXPECT_EQ(got.es, want.es);
  EXPECT_EQ(got.flags & 0x0FD5, want.flags & 0x0FD5);
}

TEST(PrinterHook, PassesCallsOnWhileThePrinterIsOn) {
  KeyboardDriverRig rig;
  const platform::FarPtr bios =
      rig.block().get(f::vector_previous(common::hook_index(common::Hook::kPrinter)));
  for (uint16_t ax : {0x0041, 0x0200, 0x0100}) {
    const platform::Registers in = printer_call(ax);
    const platform::Registers hooked = rig.machine().run_interrupt(0x17, in);
    testing_support::TestProgram::point_vector(rig.machine(), 0x17, bios);
    const platform::Registers direct = rig.machine().run_interrupt(0x17, in);
    testing_support::TestProgram::point_vector(
        rig.machine(), 0x17,
        {rig.segment(),
         rig.block().get(f::vector_handler(common::hook_index(common::Hook::kPrinter)))});
    expect_same_registers(hooked, direct);
  }
  EXPECT_EQ(rig.machine().printer().take_output(), (std::vector<uint8_t>{'A', 'A'}));
  EXPECT_EQ(rig.block().get(f::printer_count), 0);
}

struct SwallowCase {
  uint16_t ax;
  uint16_t flags;
};

TEST(PrinterHook, SwallowsEveryFunctionWhileCutOff) {
  KeyboardDriverRig rig;
  rig.type(kPrinterTap);
  ASSERT_TRUE(rig.block().get(f::mode_flags) & common::kPrinterCutOff);
  const SwallowCase cases[] = {
      {0x0041, 0x0202}, {0x0142, 0x0203}, {0x0243, 0x0A83}, {0x0344, 0x0202}, {0xFF45, 0x0203},
  };
  uint16_t count = 0;
  for (const SwallowCase& c : cases) {
    const platform::Registers in = printer_call(c.ax, c.flags);
    platform::Registers want = in;
    want.set_ah(0xD0);
    expect_same_registers(rig.machine().run_interrupt(0x17, in), want);
    EXPECT_EQ(rig.block().get(f::printer_count), ++count);
  }
  EXPECT_TRUE(rig.machine().printer().take_output().empty());

  // On again: the count stays, and calls reach the printer.
  rig.type(kPrinterTap);
  rig.machine().run_interrupt(0x17, printer_call(0x005A));
  EXPECT_EQ(rig.machine().printer().take_output(), std::vector<uint8_t>{'Z'});
  EXPECT_EQ(rig.block().get(f::printer_count), count);
}

// The count before a swallowed call, and the shade the call leaves in cell 45.
struct ShadeCase {
  uint16_t count_before;
  uint8_t shade;
};

TEST(PrinterHook, TheIndicatorStepsEvery256Calls) {
  const ShadeCase cases[] = {
      {0x0000, 0xD0}, {0x00FF, 0xD1}, {0x02FF, 0xDB}, {0x08FF, 0xDB}, {0x09FF, 0xDB},
      {0x0AFF, 0xD2}, {0x11FF, 0xD1}, {0x12FF, 0xD0}, {0xFFFF, 0xD0},
  };
  KeyboardDriverRig rig;
  rig.type(kPrinterTap);
  const uint8_t colour = rig.block().get(f::status_colour(1));
  for (const ShadeCase& c : cases) {
    rig.block().set(f::printer_count, c.count_before);
    rig.machine().run_interrupt(0x17, printer_call(0x0041));
    EXPECT_EQ(rig.block().get(f::printer_count), static_cast<uint16_t>(c.count_before + 1));
    EXPECT_EQ(rig.status_cell(45), (keyboard_driver_testing::ScreenCell{c.shade, colour}))
        << c.count_before;
  }
}

// 256 characters written through DOS to PRN (handle 4) go into nothing: one step, and
// the count kept across switching the printer on and off.
TEST(PrinterHook, DosPrintingGoesIntoNothing) {
  KeyboardDriverRig rig;
  rig.type(kPrinterTap);
  constexpr uint16_t kText = 0x0800;
  std::vector<uint8_t> text(256);
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>('0' + i % 10);
  rig.machine().memory().load(machine::linear(testing_support::kRigDataSegment, kText), text);
  platform::Registers in;
  in.ax = 0x4000;
  in.bx = 4;
  in.cx = static_cast<uint16_t>(text.size());
  in.ds = testing_support::kRigDataSegment;
  in.dx = kText;
  EXPECT_EQ(rig.machine().run_interrupt(0x21, in).ax, text.size());
  EXPECT_TRUE(rig.machine().printer().take_output().empty());
  EXPECT_EQ(rig.block().get(f::printer_count), 256);
  EXPECT_EQ(rig.status_cell(45).character, 0xD1);
  rig.type(kPrinterTap);
  EXPECT_EQ(rig.status_cell(45).character, ' ');
  rig.type(kPrinterTap);
  EXPECT_EQ(rig.status_cell(45).character, 0xD1);
  EXPECT_EQ(rig.block().get(f::printer_count), 256);
}

}  // namespace
