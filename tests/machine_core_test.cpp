// Interrupt semantics of the virtual PC: what INT, IRET, RETF 2, far jumps and hardware
// interrupts do to registers, flags and the stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "machine/fault.h"
#include "machine/machine.h"
#include "support/test_program.h"

namespace {

using machine::Machine;
using platform::Cpu;
using platform::FarPtr;
using platform::StubReturn;
using testing_support::TestProgram;

// Checks what a call does to registers, FLAGS and stack by running small native routines on a
// powered-on machine, then checks the memory class by itself. The machine tests bind a lambda to a
// routine number, point a vector at its stub and call it with run_interrupt, whose returned
// registers show what reached the caller. Values visible only during the call go into captured
// locals. The memory tests need no machine: each builds its own Memory and looks at address
// wrapping, ROM and the record of written blocks.
class MachineCoreTest : public ::testing::Test {
 protected:
  MachineCoreTest() : machine_(config(), program_.programs()) { machine_.power_on(); }
  static machine::MachineConfig config() {
    machine::MachineConfig c;
    c.drive = std::filesystem::temp_directory_path();
    return c;
  }
  // Must stay ahead of the machine, which is built from this program's list.
  TestProgram program_;
  Machine machine_;
};

TEST_F(MachineCoreTest, InterruptClearsIfForHandlerAndIretRestoresCallerFlags) {
  // Starts as true, so the check for false below also proves that the handler ran.
  bool if_in_handler = true;
  uint16_t frame_flags = 0;
  program_.set(0, [&](Cpu& cpu) {
    if_in_handler = cpu.interrupts_enabled();
    // The frame is return offset, return segment, FLAGS, so the caller's FLAGS are at SP+4.
    frame_flags = cpu.read16(cpu.ss, static_cast<uint16_t>(cpu.sp + 4));
    cpu.set_carry(true);  // lost: IRET restores the flags that INT pushed
    cpu.ax = 0x1234;
  });
  TestProgram::point_vector(machine_, 0x60, program_.place_stub(machine_, 0));
  platform::Registers in;
  // 0200h is the interrupt flag; the caller starts with interrupts enabled, so a cleared IF in the
  // handler is INT's doing.
  in.flags = 0x0202;
  platform::Registers out = machine_.run_interrupt(0x60, in);
  EXPECT_FALSE(if_in_handler);
  EXPECT_EQ(frame_flags & 0x0200, 0x0200);
  EXPECT_EQ(out.ax, 0x1234);
  EXPECT_FALSE(out.carry());
  EXPECT_TRUE(out.flag(platform::kInterruptFlag));
}

TEST_F(MachineCoreTest, RetfTwoHandsBackTheHandlersFlags) {
  program_.set(1, [](Cpu& cpu) { cpu.set_carry(true); });
  // Same kind of handler as with IRET, but the stub ends in RETF 2, which discards the pushed
  // FLAGS instead of loading them.
  TestProgram::point_vector(machine_, 0x61, program_.place_stub(machine_, 1, StubReturn::kRetf2));
  platform::Registers in;
  in.flags = 0x0202;
  platform::Registers out = machine_.run_interrupt(0x61, in);
  EXPECT_TRUE(out.carry());
  EXPECT_FALSE(out.flag(platform::kInterruptFlag));  // the handler's IF, cleared by INT
}

TEST_F(MachineCoreTest, FarJumpPassesTheCallOnAndTheTargetReturnsToTheCaller) {
  FarPtr second = program_.place_stub(machine_, 3);
  program_.set(2, [&](Cpu& cpu) {
    cpu.bx = 1;
    // Takes effect when this routine ends. The jump pushes nothing, so the target's IRET uses the
    // frame of the original INT and returns to its caller.
    cpu.jump_far_on_return(second);
  });
  program_.set(3, [](Cpu& cpu) { cpu.cx = static_cast<uint16_t>(cpu.bx + 1); });
  TestProgram::point_vector(machine_, 0x62, program_.place_stub(machine_, 2));
  platform::Registers out = machine_.run_interrupt(0x62, {});
  EXPECT_EQ(out.bx, 1);
  // The target computes CX from the BX set by the first routine, 1 + 1 = 2, so registers pass
  // through the jump unchanged.
  EXPECT_EQ(out.cx, 2);
}

TEST_F(MachineCoreTest, CallingThePreviousHandlerAsSubroutineReturnsToTheHook) {
  FarPtr previous = program_.place_stub(machine_, 5);
  program_.set(5, [](Cpu& cpu) { cpu.dx = 0x55; });
  program_.set(4, [&](Cpu& cpu) {
    // The handler ends in IRET, so it needs a full interrupt frame leading back here. It sets DX
    // to 55h and the next line makes it 56h; a jump would have left 55h.
    cpu.call_interrupt_handler(previous);
    cpu.dx = static_cast<uint16_t>(cpu.dx + 1);  // runs after the previous handler's IRET
  });
  TestProgram::point_vector(machine_, 0x63, program_.place_stub(machine_, 4));
  EXPECT_EQ(machine_.run_interrupt(0x63, {}).dx, 0x56);
}

TEST_F(MachineCoreTest, HardwareInterruptNestsInARoutineThatEnabledInterrupts) {
  // -1 stands for "not seen yet", a value no real nesting depth has.
  int irq_seen_at_depth = -1;
  bool irq_seen_before_sti = false;
  bool sti_done = false;
  program_.set(7, [&](Cpu& cpu) {
    irq_seen_before_sti = !sti_done;
    irq_seen_at_depth = machine::machine_of(cpu).native_depth();
    cpu.ax = 0xDEAD;  // a handler's registers never leak into the interrupted routine
    // Sends end-of-interrupt to the interrupt controller; without it IRQ3 would still be in
    // service at the final check.
    cpu.out8(0x20, 0x20);
  });
  program_.set(6, [&](Cpu& cpu) {
    cpu.ax = 0x1111;
    // Raised while INT has IF cleared, so the request stays pending until STI.
    machine_.pic().raise(3);  // IRQ3: vector 0Bh
    cpu.read8(0, 0);          // IF is clear: nothing happens
    EXPECT_EQ(irq_seen_at_depth, -1);
    sti_done = true;
    cpu.sti();
    // The handler has run by now and put DEADh in AX, yet this routine must still see its own
    // value.
    EXPECT_EQ(cpu.ax, 0x1111);
  });
  TestProgram::point_vector(machine_, 0x0B, program_.place_stub(machine_, 7));
  TestProgram::point_vector(machine_, 0x64, program_.place_stub(machine_, 6));
  platform::Registers in;
  in.flags = 0x0202;
  platform::Registers out = machine_.run_interrupt(0x64, in);
  EXPECT_FALSE(irq_seen_before_sti);
  EXPECT_EQ(irq_seen_at_depth, 2);  // inside routine 6, itself inside the scratch INT
  EXPECT_EQ(out.ax, 0x1111);
  EXPECT_EQ(machine_.pic().in_service(), 0);
}

TEST_F(MachineCoreTest, TimerInterruptsArriveEveryTickWhileARoutineRuns) {
  // Reads for thirteen ticks at the machine's speed, each one instruction's time.
  const uint64_t reads =
      13 * machine::kClocksPerTick * machine_.parts_per_clock() / machine::kInstructionParts;
  // STI is needed because INT entered the routine with IF clear, and the timer could not interrupt
  // the loop otherwise. The cast keeps the offset inside the segment when the count passes FFFFh.
  program_.set(8, [reads](Cpu& cpu) {
    cpu.sti();
    for (uint64_t i = 0; i < reads; ++i) cpu.read8(0x1000, static_cast<uint16_t>(i));
  });
  TestProgram::point_vector(machine_, 0x65, program_.place_stub(machine_, 8));
  // 0040:006C is the BIOS tick count, which the timer interrupt's handler advances.
  uint32_t before = machine_.memory().peek16(0x46C);
  uint64_t clock_before = machine_.clock();
  machine_.run_interrupt(0x65, {});
  uint64_t ticks = (machine_.clock() - clock_before) / machine::kClocksPerTick;
  uint32_t counted = static_cast<uint32_t>(machine_.memory().peek16(0x46C) - before);
  EXPECT_GE(ticks, 12u);
  // One tick of difference is allowed because the measured span need not start or end on a tick
  // boundary.
  EXPECT_NEAR(static_cast<double>(counted), static_cast<double>(ticks), 1.0);
}

TEST_F(MachineCoreTest, ControlReachingCodeWithoutStubFaultsNamingTheAddress) {
  // Nothing was placed at this address, so the vector leads to memory without a stub.
  TestProgram::point_vector(machine_, 0x66, {0x1234, 0x0010});
  try {
    machine_.run_interrupt(0x66, {});
    FAIL() << "no fault";
  } catch (const machine::MachineFault& f) {
    // Looks for the address alone, so the rest of the message may change freely.
    EXPECT_NE(std::string(f.what()).find("1234:0010"), std::string::npos) << f.what();
  }
}

TEST_F(MachineCoreTest, EndlessNativeRecursionFaultsInsteadOfCrashing) {
  program_.set(9, [](Cpu& cpu) { cpu.interrupt(0x67); });
  TestProgram::point_vector(machine_, 0x67, program_.place_stub(machine_, 9));
  EXPECT_THROW(machine_.run_interrupt(0x67, {}), machine::MachineFault);
  // The exception passes through every nested call, and each level has to undo its count on the
  // way out.
  EXPECT_EQ(machine_.native_depth(), 0);
}

TEST_F(MachineCoreTest, HandlerThatUnbalancesTheStackFaults) {
  // The extra word is never popped, so it lies where IRET expects the return offset and the frame
  // is read two bytes too low.
  program_.set(10, [](Cpu& cpu) { cpu.push(0x0000); });
  TestProgram::point_vector(machine_, 0x68, program_.place_stub(machine_, 10));
  EXPECT_THROW(machine_.run_interrupt(0x68, {}), machine::MachineFault);
}

TEST_F(MachineCoreTest, AtomicOperationsReturnThePreviousValue) {
  program_.set(11, [](Cpu& cpu) {
    cpu.write8(0x2000, 0, 0x0F);
    // Each call returns the value before the change: 0Fh OR 30h stores 3Fh, AND 3Ch stores 3Ch,
    // XOR FFh stores C3h, and the increment stores C4h.
    EXPECT_EQ(cpu.atomic8(0x2000, 0, platform::AtomicOp::kOr, 0x30), 0x0F);
    EXPECT_EQ(cpu.atomic8(0x2000, 0, platform::AtomicOp::kAnd, 0x3C), 0x3F);
    EXPECT_EQ(cpu.atomic8(0x2000, 0, platform::AtomicOp::kXor, 0xFF), 0x3C);
    EXPECT_EQ(cpu.atomic8(0x2000, 0, platform::AtomicOp::kInc, 0), 0xC3);
    EXPECT_EQ(cpu.read8(0x2000, 0), 0xC4);
    cpu.write16(0x2000, 0xFFFF, 0xBEEF);  // a word at offset FFFFh wraps inside the segment
    // The low byte EFh went to offset FFFFh and the high byte BEh to offset 0, over the C4h left
    // there.
    EXPECT_EQ(cpu.read8(0x2000, 0), 0xBE);
  });
  TestProgram::point_vector(machine_, 0x69, program_.place_stub(machine_, 11));
  machine_.run_interrupt(0x69, {});
}

TEST(MemoryTest, AddressesWrapAtOneMegabyteAndRomIgnoresWrites) {
  machine::Memory m;
  m.write(machine::linear(0xFFFF, 0x0010), 0xAB);  // FFFF:0010 is linear 0
  EXPECT_EQ(m.peek(0), 0xAB);
  m.write(0xF0000, 0x12);
  EXPECT_EQ(m.peek(0xF0000), 0x00);
}

// A write to perform on a fresh memory and the runs it must report. Neighbouring blocks join into
// one run, and the end lies just past the last block.
struct WrittenCase {
  const char* name;
  std::function<void(machine::Memory&)> write;
  std::vector<std::pair<uint32_t, uint32_t>> runs;  // the blocks reported, [begin, end)
};

class WrittenBlocksTest : public ::testing::TestWithParam<WrittenCase> {};

// What the machine writes is reported once, as runs of 256-byte blocks, for the guest
// processor to translate afresh.
TEST_P(WrittenBlocksTest, ReportsTheBlocksWrittenOnce) {
  machine::Memory m;
  // Taking the list also empties it, so what is reported later comes from the case's own write.
  m.take_written([](uint32_t, uint32_t) {});  // power-on's zeros are no one's writes
  GetParam().write(m);
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  m.take_written([&runs](uint32_t begin, uint32_t end) { runs.emplace_back(begin, end); });
  EXPECT_EQ(runs, GetParam().runs);
  // A second take without a write in between must report nothing.
  runs.clear();
  m.take_written([&runs](uint32_t begin, uint32_t end) { runs.emplace_back(begin, end); });
  EXPECT_TRUE(runs.empty());
}

// A word at 123FFh touches 123FFh and 12400h, hence one run of two blocks, 12300h to 12500h.
// Asking ram() for a reference counts as a write to its block.
INSTANTIATE_TEST_SUITE_P(
    Writes, WrittenBlocksTest,
    ::testing::Values(
        WrittenCase{"nothing", [](machine::Memory&) {}, {}},
        WrittenCase{
            "one_byte", [](machine::Memory& m) { m.write(0x12345, 1); }, {{0x12300, 0x12400}}},
        WrittenCase{"word_across_blocks",
                    [](machine::Memory& m) { m.write16(0x123FF, 1); },
                    {{0x12300, 0x12500}}},
        WrittenCase{"two_apart",
                    [](machine::Memory& m) {
                      // The two blocks have untouched ones between them, so they stay separate
                      // runs in ascending order.
                      m.write(0x00010, 1);
                      m.write(0x9FFFF, 1);
                    },
                    {{0x00000, 0x00100}, {0x9FF00, 0xA0000}}},
        // The last blocks of the address space, where the scan of the marks ends.
        WrittenCase{"top_of_rom",
                    [](machine::Memory& m) {
                      const std::vector<uint8_t> bytes(2, 0xAA);
                      // Two bytes from FFEFFh touch blocks FFE00h and FFF00h; the next load falls
                      // in FFF00h again, so one run reaches the end of the megabyte. load() marks
                      // ROM blocks as well.
                      m.load(0xFFEFF, bytes);
                      m.load(0xFFFF0, bytes);
                    },
                    {{0xFFE00, 0xFFF00 + 0x100}}},
        WrittenCase{
            "near_the_end", [](machine::Memory& m) { m.ram(0xFFA00) = 1; }, {{0xFFA00, 0xFFB00}}},
        WrittenCase{
            "video_window_is_not_ram", [](machine::Memory& m) { m.write(0xB8000, 1); }, {}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
