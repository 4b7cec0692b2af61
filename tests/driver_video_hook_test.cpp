// The video hook of an installed driver: which BIOS calls it passes on, which it follows
// with the post-processing or the re-show step, and that the caller always gets the
// BIOS's own results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_block_fields.h"
#include "common/install_signature.h"
#include "support/driver_rig.h"

namespace {

namespace f = common::field;
using machine::AdapterKind;
using testing_support::DriverRig;
using testing_support::kRigDataSegment;

// Compares what an installed driver does with a video call against what the BIOS alone answers on
// the same emulated VGA machine. The dispatch test is driven by a table: a case gives the
// registers to send, and the follow-up is recognised by marks planted in the driver's data block
// beforehand. The other tests send private calls through the rig and check the returned registers,
// the mode flags and the interrupt vectors. A test builds its own DriverRig and runs the driver
// before looking up the resident segment, so nothing carries over between tests. The log of BIOS
// calls is emptied just before the calls that it has to judge.
enum class After { kNothing, kReshow, kPostProcessing };

struct DispatchCase {
  const char* name;
  platform::Registers in;
  After after;
  uint8_t rows_after;  // for kPostProcessing
};

// SI, DI and DS keep the defaults of Registers. ES names the rig's data segment so that calls
// taking a buffer at ES:BX, such as the 1Ch state calls, get a pointer there, and BP is nonzero so
// that a handler zeroing it would be noticed.
platform::Registers regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  platform::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.es = kRigDataSegment;
  r.bp = 0x1000;
  return r;
}

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the struct's bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) {
  *os << c.name;
}

class DriverVideoHookDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DriverVideoHookDispatchTest, ReachesTheBiosAndFollowsUpAsTheFunctionAsks) {
  const DispatchCase& c = GetParam();
  DriverRig rig(AdapterKind::kVga);
  rig.run(testing_support::delivered_driver(tools::DriverBuild::kConfigured));
  auto block = rig.block_at(rig.resident_segment().value());

  // The BIOS's own answer on the same starting state.
  rig.bios_video(regs(0x0003));
  // The mode set before this call and the one after it give the reference call and the hooked call
  // the same starting screen. Without the second one, a case such as 1112h would leave its 50-row
  // screen behind for the hooked call.
  const platform::Registers bios = rig.bios_video(c.in);
  rig.bios_video(regs(0x0003));
  // Throws away what has been logged so far, because front() and size() below must describe the
  // hooked call alone.
  rig.take_bios_calls();

  // Marks: rows no post-processing would leave at 0, the line wanted but not shown.
  block.set(f::rows, 0);
  // Bit 0 is cleared and bit 1 set, the rest kept: flags of 0x05 become 0x06. A later set bit 0
  // therefore proves that the driver drew the line during this call.
  block.set(f::mode_flags, static_cast<uint8_t>((block.get(f::mode_flags) & ~0x01) | 0x02));
  const platform::Registers out = rig.video(c.in);

  const std::vector<uint16_t> calls = rig.take_bios_calls();
  ASSERT_FALSE(calls.empty());
  // Just the first entry is pinned, since a follow-up may make BIOS calls of its own. The exact
  // count of one is demanded under kNothing.
  EXPECT_EQ(calls.front(), c.in.ax) << "the call itself reaches the BIOS first";
  // The loop walks pointers to members, so one check serves nine registers; the flags are not
  // compared. BP and ES matter for FontInformation, which returns its font pointer in ES:BP.
  for (uint16_t platform::Registers::*r :
       {&platform::Registers::ax, &platform::Registers::bx, &platform::Registers::cx,
        &platform::Registers::dx, &platform::Registers::si, &platform::Registers::di,
        &platform::Registers::bp, &platform::Registers::ds, &platform::Registers::es}) {
    EXPECT_EQ(out.*r, bios.*r) << "a register differs from the BIOS's answer";
  }
  const bool shown = block.has_mode(common::kStatusOnScreen);
  // The two marks together tell the outcomes apart. The shown bit separates doing nothing from the
  // other two, and rows separates those: a re-show leaves the planted 0, while post-processing
  // writes the real row count.
  switch (c.after) {
    case After::kNothing:
      EXPECT_EQ(block.get(f::rows), 0);
      EXPECT_FALSE(shown);
      EXPECT_EQ(calls.size(), 1u);
      break;
    case After::kReshow:
      EXPECT_EQ(block.get(f::rows), 0);
      EXPECT_TRUE(shown);
      break;
    case After::kPostProcessing:
      EXPECT_EQ(block.get(f::rows), c.rows_after);
      EXPECT_TRUE(shown);
      break;
  }
}

// The expected rows follow from the 400 scan lines of VGA text: 400/16 is 25, 400/14 is 28 with
// the remainder dropped, and 400/8 is 50. For the other outcomes rows_after is an unused 0. The
// names become test name suffixes, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    DriverVideoHook, DriverVideoHookDispatchTest,
    ::testing::Values(
        DispatchCase{"SetMode", regs(0x0003), After::kPostProcessing, 25},
        DispatchCase{"SetModeWithoutClearing", regs(0x0083), After::kPostProcessing, 25},
        DispatchCase{"CursorShape", regs(0x0100, 0, 0x0607), After::kNothing, 0},
        DispatchCase{"CursorPosition", regs(0x0200, 0, 0, 0x0510), After::kNothing, 0},
        DispatchCase{"ReadCursor", regs(0x0300), After::kNothing, 0},
        DispatchCase{"LightPen", regs(0x0400), After::kNothing, 0},
        DispatchCase{"SelectPage", regs(0x0500), After::kReshow, 0},
        DispatchCase{"ScrollUp", regs(0x0601, 0x0700, 0x0000, 0x184F), After::kReshow, 0},
        DispatchCase{"ScrollDown", regs(0x0701, 0x0700, 0x0000, 0x184F), After::kReshow, 0},
        DispatchCase{"Teletype", regs(0x0E41), After::kNothing, 0},
        DispatchCase{"LoadRom8x8AndFit", regs(0x1112), After::kPostProcessing, 50},
        DispatchCase{"LoadRom8x14AndFit", regs(0x1111), After::kPostProcessing, 28},
        DispatchCase{"FontInformation", regs(0x1130, 0x0000), After::kNothing, 0},
        DispatchCase{"RestoreVideoState", regs(0x1C02, 0, 0x0000), After::kPostProcessing, 25},
        DispatchCase{"SaveVideoState", regs(0x1C01, 0, 0x0000), After::kNothing, 0},
        DispatchCase{"ReadMode", regs(0x0F00), After::kNothing, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Calls from E9h up that do not hold the signature, or name no private function, reach
// the BIOS as if the driver were not there.
TEST(DriverVideoHookTest, CallsWithoutTheSignatureOrAboveEDhAreThePreviousHandlers) {
  DriverRig rig(AdapterKind::kVga);
  rig.run(testing_support::delivered_driver(tools::DriverBuild::kConfigured));
  rig.take_bios_calls();
  // The first three functions come with a nonzero damage value of a single bit, so one wrong bit
  // must be enough to lose the private call. EEh and FFh pass 0 and must go through on their
  // number alone.
  struct Case {
    uint8_t function;
    uint8_t damage;
  };
  for (Case c :
       {Case{0xE9, 0x01}, Case{0xEC, 0x80}, Case{0xED, 0x20}, Case{0xEE, 0}, Case{0xFF, 0}}) {
    platform::Registers in;
    in.bx = 0x1234;
    in.set_al(0x5A);
    platform::Registers out = rig.private_call(c.function, c.damage, in);
    // Function E9h with 5Ah in AL must arrive as the single call 0xE95A. The cast is needed
    // because the shift and OR yield an int, which braces would refuse to narrow.
    EXPECT_EQ(rig.take_bios_calls(),
              (std::vector<uint16_t>{static_cast<uint16_t>(c.function << 8 | 0x5A)}))
        << std::hex << int{c.function};
    EXPECT_EQ(out.ax, c.function << 8 | 0x5A);  // the BIOS has no such function
    EXPECT_EQ(out.bx, 0x1234);
  }
}

TEST(DriverVideoHookTest, PrivateCallsAnswerWithTheirRegisterContracts) {
  DriverRig rig(AdapterKind::kVga);
  rig.run(testing_support::delivered_driver(tools::DriverBuild::kConfigured));
  const uint16_t segment = rig.resident_segment().value();
  auto block = rig.block_at(segment);
  rig.take_bios_calls();
  // The registers get distinct values, so one that is swapped or overwritten shows up in the
  // comparisons below.
  platform::Registers in;
  in.set_al(0x77);
  in.bx = 0x1111;
  in.cx = 0x2222;
  in.dx = 0x3333;
  in.di = 0x4444;
  in.bp = 0x5555;
  in.es = 0x6666;

  platform::Registers check = rig.private_call(common::kInstallCheck, 0, in);
  EXPECT_EQ(check.ah(), common::kInstallAnswer);
  EXPECT_EQ(check.al(), 0x77);
  EXPECT_EQ(check.bx, 0x1111);
  EXPECT_EQ(check.es, 0x6666);

  // This call answers in ES:BX, so those two are expected to change while CX and BP must survive.
  // AX keeps the caller's AL under the function number: 0x77 gives 0xEC77.
  platform::Registers locate = rig.private_call(common::kLocateBlock, 0, in);
  EXPECT_EQ(locate.es, segment);
  EXPECT_EQ(locate.bx, 0x0083);
  EXPECT_EQ(locate.ax, (in.ax & 0x00FF) | 0xEC00);
  EXPECT_EQ(locate.cx, 0x2222);
  EXPECT_EQ(locate.bp, 0x5555);

  // Both bits start clear so that the show call has to set them itself, and the hide call then has
  // to clear both again.
  block.clear_mode_bits(0x03);
  platform::Registers show = rig.private_call(common::kShowStatusLine, 0, in);
  EXPECT_EQ(block.get(f::mode_flags) & 0x03, 0x03);  // 26th-line mode: shown and wanted
  platform::Registers hide = rig.private_call(common::kHideStatusLine, 0, in);
  EXPECT_EQ(block.get(f::mode_flags) & 0x03, 0x00);
  for (const platform::Registers& r : {show, hide}) {
    EXPECT_EQ(r.bx, 0x1111);
    EXPECT_EQ(r.dx, 0x3333);
    EXPECT_EQ(r.di, 0x4444);
    EXPECT_EQ(r.es, 0x6666);
  }
  EXPECT_TRUE(rig.take_bios_calls().empty()) << "private calls never reach the BIOS";

  // In window mode the show call changes nothing.
  block.clear_mode_bits(common::kLine26Mode);
  // The hide call above left the two low bits clear, so a show call that acted here would alter
  // this byte.
  const uint8_t flags = block.get(f::mode_flags);
  rig.private_call(common::kShowStatusLine, 0, in);
  EXPECT_EQ(block.get(f::mode_flags), flags);
}

// Uninstall refuses while another program sits on one of the six vectors, then restores
// all six in table order once the chain is the driver's again.
TEST(DriverVideoHookTest, UninstallRefusesWhileAVectorIsRehookedThenRestoresAllSix) {
  DriverRig rig(AdapterKind::kVga);
  machine::Memory& m = rig.machine().memory();
  // The order matters to the code below: index 1 is the timer, and before and hooked are filled in
  // parallel with this array.
  const uint8_t interrupts[] = {0x13, 0x08, 0x09, 0x10, 0x21, 0x17};
  std::vector<platform::FarPtr> before;
  // A real-mode vector takes four bytes at number times 4, offset first and segment second. For
  // 0x13 the offset is at 0x4C and the segment at 0x4E. This has to be read before the driver
  // runs, as it is the state uninstall must bring back.
  for (uint8_t v : interrupts) before.push_back({m.peek16(v * 4u + 2), m.peek16(v * 4u)});
  rig.run(testing_support::delivered_driver(tools::DriverBuild::kConfigured));
  const uint16_t segment = rig.resident_segment().value();
  // Taken while the driver is resident, because the successful uninstall must return this same
  // value in ES.
  const uint16_t psp = rig.block_at(segment).get(f::psp_seg);
  std::vector<platform::FarPtr> hooked;
  for (uint8_t v : interrupts) hooked.push_back({m.peek16(v * 4u + 2), m.peek16(v * 4u)});

  // Another resident program hooks the timer after the driver.
  rig.program().set(1, [&](platform::Cpu& cpu) { cpu.call_interrupt_handler(hooked[1]); });
  // The stub leads to slot 1, which passes the interrupt on to the driver's own handler, as a
  // chaining resident program would.
  testing_support::TestProgram::point_vector(rig.machine(), 0x08,
                                             rig.program().place_stub(rig.machine(), 1));
  const platform::FarPtr other{m.peek16(0x08 * 4 + 2), m.peek16(0x08 * 4)};
  platform::Registers in;
  in.bx = 0x1111;
  in.cx = 0x2222;
  in.dx = 0x3333;
  in.bp = 0x5555;
  platform::Registers refused = rig.private_call(common::kUninstall, 0, in);
  EXPECT_EQ(refused.ax, 0xFFFF);
  EXPECT_EQ(refused.es, 0x0000);
  EXPECT_EQ(refused.bx, 0x1111);
  EXPECT_EQ((platform::FarPtr{m.peek16(0x08 * 4 + 2), m.peek16(0x08 * 4)}), other);
  // Index 1 is skipped because the timer vector belongs to the other program and was checked
  // above. The rest must still be the driver's, so a refusal may not leave it half unhooked.
  for (int i : {0, 2, 3, 4, 5}) {
    const uint8_t v = interrupts[i];
    EXPECT_EQ((platform::FarPtr{m.peek16(v * 4u + 2), m.peek16(v * 4u)}), hooked[i]);
  }
  EXPECT_EQ(rig.private_call(common::kInstallCheck).ah(), common::kInstallAnswer);

  // Puts the driver's timer handler back by hand, which removes the reason for the refusal; the
  // same request must now succeed.
  testing_support::TestProgram::point_vector(rig.machine(), 0x08, hooked[1]);
  platform::Registers done = rig.private_call(common::kUninstall, 0, in);
  EXPECT_EQ(done.ax, 0x0000);
  EXPECT_EQ(done.es, psp);
  EXPECT_EQ(done.cx, 0x2222);
  EXPECT_EQ(done.bp, 0x5555);
  for (int i = 0; i < 6; ++i) {
    const uint8_t v = interrupts[i];
    EXPECT_EQ((platform::FarPtr{m.peek16(v * 4u + 2), m.peek16(v * 4u)}), before[i])
        << "INT " << int{v};
  }
  EXPECT_FALSE(rig.resident_segment().has_value()) << "the driver no longer answers";
}

}  // namespace
