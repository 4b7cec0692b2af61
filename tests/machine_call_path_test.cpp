// The native call path where it leaves its short ways: stack frames that wrap inside
// their segment, accesses outside plain RAM, continuations across nested calls, and the
// faults of a routine that breaks the calling rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "machine/fault.h"
#include "machine/machine.h"
#include "machine/machine_cpu.h"
#include "machine/machine_routines.h"
#include "support/test_program.h"
#include "support/virtual_time.h"

namespace {

using machine::Machine;
using platform::Cpu;
using platform::FarPtr;
using platform::StubReturn;
using testing_support::TestProgram;

// Drives native routines on a powered-on machine through the rarer ways a call, a memory access or
// a return can go. A test stores a C++ body under a routine number, places a stub for that number,
// points an interrupt vector at the stub and calls the vector. The body works on the emulated
// registers and stack and leaves what it saw in captured locals, which the test checks after the
// call. Frame and access tests run their bodies through the INT 60h helper; fault tests let each
// case set up INT 65h and compare the exception's message.
class CallPathTest : public ::testing::Test {
 protected:
  CallPathTest() : machine_(config(), program_.programs()) { machine_.power_on(); }
  static machine::MachineConfig config() {
    machine::MachineConfig c;
    c.drive = std::filesystem::temp_directory_path();
    return c;
  }
  // Runs `body` as the handler of INT 60h, called from the host's scratch program.
  void run_as_interrupt(std::function<void(Cpu&)> body, uint16_t flags = 0x0002) {
    // Routine 0 and vector 60h belong to this helper, so a body that calls further routines has to
    // put them under other numbers and vectors.
    program_.set(0, std::move(body));
    TestProgram::point_vector(machine_, 0x60, program_.place_stub(machine_, 0));
    platform::Registers in;
    in.flags = flags;
    machine_.run_interrupt(0x60, in);
  }
  // Declared before the machine because members are built in this order and the machine's
  // constructor takes the program's list.
  TestProgram program_;
  Machine machine_;
};

// --- Frames: SP values whose three-word frame wraps inside the stack segment ---

struct FrameCase {
  const char* name;
  uint16_t sp;
};

// The parameter comes in through WithParamInterface because CallPathTest already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class FrameWrapTest : public CallPathTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameWrapTest, InterruptFrameWrapsInsideTheStackSegmentBothWays) {
  const uint16_t sp = GetParam().sp;
  const FarPtr back = machine::kNativeReturnPoint;
  uint16_t handler_sp = 0;
  uint16_t frame_ip = 0;
  uint16_t frame_cs = 0;
  uint16_t frame_flags = 0;
  // On entry SP points at the return offset, with the return segment at SP+2 and FLAGS at SP+4.
  // The reads go through SS:SP as IRET's would.
  program_.set(1, [&](Cpu& cpu) {
    handler_sp = cpu.sp;
    frame_ip = cpu.read16(cpu.ss, cpu.sp);
    frame_cs = cpu.read16(cpu.ss, static_cast<uint16_t>(cpu.sp + 2));
    // The cast makes the offset wrap: with SP 0002h before the call, the handler sees FFFCh, and
    // FFFCh + 4 is 10000h, cut to 0000h.
    const auto flags_at = static_cast<uint16_t>(cpu.sp + 4);
    frame_flags = cpu.read16(cpu.ss, flags_at);
    // IRET takes FLAGS from the frame: a carry set there reaches the caller.
    cpu.write16(cpu.ss, flags_at, static_cast<uint16_t>(frame_flags | platform::kCarryFlag));
  });
  TestProgram::point_vector(machine_, 0x61, program_.place_stub(machine_, 1));
  uint16_t sp_after = 0;
  bool carry_after = false;
  FarPtr at_after{};
  FarPtr at_before{};
  run_as_interrupt([&](Cpu& cpu) {
    // This routine's own return frame lies on the original stack, so SS:SP must be put back before
    // the body ends.
    const uint16_t saved_ss = cpu.ss;
    const uint16_t saved_sp = cpu.sp;
    cpu.ss = 0x2000;
    cpu.sp = sp;
    // Carry starts clear, so a carry seen after the call can only have come from the FLAGS word
    // the handler changed.
    cpu.set_carry(false);
    at_before = {cpu.cs, cpu.ip};
    cpu.interrupt(0x61);
    sp_after = cpu.sp;
    carry_after = cpu.carry();
    at_after = {cpu.cs, cpu.ip};
    cpu.ss = saved_ss;
    cpu.sp = saved_sp;
  });
  // INT pushes three words, so SP drops by 6 modulo 64 KiB: from 0000h it becomes FFFAh.
  EXPECT_EQ(handler_sp, static_cast<uint16_t>(sp - 6));
  EXPECT_EQ(frame_ip, back.offset);
  EXPECT_EQ(frame_cs, back.segment);
  EXPECT_EQ(frame_flags & platform::kCarryFlag, 0);
  EXPECT_EQ(sp_after, sp);
  EXPECT_TRUE(carry_after);
  // CS:IP must be the same after the call as before it, although the frame held the native return
  // point.
  EXPECT_EQ(at_after, at_before);
}

// With SP 0006h the return offset lands at 0000h; with 0005h it lands at FFFFh, its low byte at
// the top of the segment and its high byte at offset 0.
constexpr FrameCase kFrameCases[] = {
    {"FrameInTheMiddleOfTheSegment", 0x0100},         {"FrameEndingAtOffsetZero", 0x0006},
    {"FlagsAtOffsetZeroReturnPointAtTheTop", 0x0002}, {"WholeFrameAtTheTopOfTheSegment", 0x0000},
    {"OddSpPutsAWordAtOffsetFFFF", 0x0001},           {"OddSpPutsTheReturnOffsetAtFFFF", 0x0005},
};
// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(StackPointers, FrameWrapTest, ::testing::ValuesIn(kFrameCases),
                         [](const auto& c) { return std::string(c.param.name); });

// --- Accesses: each costs one instruction's time wherever it lands; stores reach what is
// there ---

struct AccessCase {
  const char* name;
  uint16_t seg;
  uint16_t off;
  bool stored;  // what is written reads back (RAM, text video memory)
};

class AccessTest : public CallPathTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessTest, WordAndByteAccessesMatchMemoryAndCostOneAccessEach) {
  const AccessCase& c = GetParam();
  const uint32_t lo = machine::linear(c.seg, c.off);
  // The offset wraps before the linear address is formed: for 1000:FFFF the low byte is at 1FFFFh
  // and the high byte at 10000h, not 20000h.
  const uint32_t hi = machine::linear(c.seg, static_cast<uint16_t>(c.off + 1));
  uint16_t word = 0;
  uint8_t byte = 0;
  uint64_t parts = 0;
  run_as_interrupt([&](Cpu& cpu) {
    // The time is taken right around the four accesses, with IF cleared by INT, so no hardware
    // interrupt handler adds to the sum.
    const testing_support::VirtualMoment before = testing_support::now(machine_);
    cpu.write16(c.seg, c.off, 0xA55A);
    word = cpu.read16(c.seg, c.off);
    // This replaces just the low byte of A55Ah, so in memory that stores, the high byte must still
    // be A5h afterwards.
    cpu.write8(c.seg, c.off, 0x3C);
    byte = cpu.read8(c.seg, c.off);
    parts = testing_support::parts_since(machine_, before);
  });
  const machine::Memory& m = machine_.memory();
  EXPECT_EQ(parts, 4 * machine::kInstructionParts);
  // Holds for ROM too: a read returns what memory really contains, not the value last written.
  EXPECT_EQ(byte, m.peek(lo));
  if (c.stored) {
    EXPECT_EQ(word, 0xA55A);
    EXPECT_EQ(byte, 0x3C);
    EXPECT_EQ(m.peek(hi), 0xA5);
  } else {
    EXPECT_NE(word, 0xA55A);
    EXPECT_NE(byte, 0x3C);
  }
}

// FFFF:0310 is FFFF0h + 310h = 100300h, which wraps to 00300h.
constexpr AccessCase kAccessCases[] = {
    {"PlainRam", 0x1000, 0x0010, true},
    {"WordAtOffsetFFFFWrapsInItsSegment", 0x1000, 0xFFFF, true},
    {"AddressWrapsAtOneMegabyte", 0xFFFF, 0x0310, true},
    {"TextVideoMemory", 0xB800, 0x0F00, true},
    {"Rom", 0xF000, 0x1000, false},
};
INSTANTIATE_TEST_SUITE_P(Places, AccessTest, ::testing::ValuesIn(kAccessCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(CallPathTest, WordAcrossTheTopOfRamTakesEachByteFromWhereItLies) {
  // 9FFF:000F is the last byte of RAM; the next is the first of the video window.
  uint16_t word = 0;
  run_as_interrupt([&](Cpu& cpu) {
    cpu.write16(0x9FFF, 0x000F, 0x1234);
    word = cpu.read16(0x9FFF, 0x000F);
  });
  const machine::Memory& m = machine_.memory();
  EXPECT_EQ(m.peek(0x9FFFF), 0x34);
  // The high byte is compared with what the video window gives back, not with 12h, so the test
  // assumes nothing about what a store there leaves.
  EXPECT_EQ(word, m.peek(0x9FFFF) | (m.peek(0xA0000) << 8));
}

// --- Continuations ---

TEST_F(CallPathTest, FarJumpAskedBeforeANestedCallStillHappens) {
  const FarPtr next = program_.place_stub(machine_, 2);
  program_.set(2, [](Cpu& cpu) { cpu.cx = 0x22; });
  program_.set(3, [](Cpu& cpu) { cpu.dx = 0x33; });
  TestProgram::point_vector(machine_, 0x62, program_.place_stub(machine_, 3));
  program_.set(4, [&](Cpu& cpu) {
    // The request is made first and the nested INT second; it has to stay with routine 4 until
    // that routine ends.
    cpu.jump_far_on_return(next);
    cpu.interrupt(0x62);  // its own return must not take the jump
  });
  TestProgram::point_vector(machine_, 0x63, program_.place_stub(machine_, 4));
  const platform::Registers out = machine_.run_interrupt(0x63, {});
  // DX shows that the nested handler ran, CX that the jump's target did.
  EXPECT_EQ(out.dx, 0x33);
  EXPECT_EQ(out.cx, 0x22);
}

TEST_F(CallPathTest, ReturnFarTwoFromAnIretStubHandsBackTheRoutinesFlags) {
  program_.set(5, [](Cpu& cpu) {
    cpu.set_carry(true);
    // A far return takes 4 bytes and the 2 drops the pushed FLAGS, which together clear INT's
    // 6-byte frame. The stub's IRET would have loaded the caller's FLAGS instead.
    cpu.return_far_on_return(2);
  });
  TestProgram::point_vector(machine_, 0x64, program_.place_stub(machine_, 5));
  const platform::Registers out = machine_.run_interrupt(0x64, {});
  EXPECT_TRUE(out.carry());
}

// --- Faults: each names what went wrong, and the nesting count survives it ---

struct FaultCase {
  const char* name;
  // Sets up INT 65h to break a rule; returns the message the fault must carry.
  std::function<std::string(Machine&, TestProgram&)> arrange;
};

class CallFaultTest : public CallPathTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CallFaultTest, FaultNamesTheBrokenRule) {
  // The case must run first: it installs the vector, and its message contains the stub address
  // known only once the stub is placed.
  const std::string expected = GetParam().arrange(machine_, program_);
  try {
    machine_.run_interrupt(0x65, {});
    // FAIL leaves the test at once, so the depth check below is reached only after a fault was
    // caught.
    FAIL() << "no fault";
  } catch (const machine::MachineFault& f) {
    EXPECT_EQ(std::string(f.what()), expected);
  }
  EXPECT_EQ(machine_.native_depth(), 0);
}

// Writes a stub with a freely chosen program and routine number, so that it can name a pair with
// no body behind it. The buffer has room for the largest stub, but only the bytes of an IRET stub
// are loaded.
FarPtr place_raw_stub(Machine& m, uint8_t program, uint8_t routine, uint16_t off) {
  std::array<uint8_t, platform::kMaxStubSize> stub{};
  platform::write_routine_stub(stub, program, routine, StubReturn::kIret);
  const FarPtr at{testing_support::kTestCodeSegment, off};
  m.memory().load(machine::linear(at.segment, at.offset),
                  std::span<const uint8_t>(stub.data(), platform::stub_size(StubReturn::kIret)));
  return at;
}

const FaultCase kFaultCases[] = {
    {"RoutineReturnsElsewhere",
     [](Machine& m, TestProgram& p) {
       const FarPtr stub = p.place_stub(m, 6);
       // Adds one to the return offset in the frame, so IRET goes one byte past the native return
       // point.
       p.set(6, [](Cpu& cpu) {
         cpu.write16(cpu.ss, cpu.sp, static_cast<uint16_t>(cpu.read16(cpu.ss, cpu.sp) + 1));
       });
       TestProgram::point_vector(m, 0x65, stub);
       const FarPtr back = machine::kNativeReturnPoint;
       return "the routine at " + machine::far_text(stub.segment, stub.offset) + " returned to " +
              machine::far_text(back.segment, static_cast<uint16_t>(back.offset + 1)) +
              ", not to its caller";
     }},
    {"StubOfAMissingRoutine",
     [](Machine& m, TestProgram&) {
       // No body is set for routine 40 of the test program, so the lookup fails on the routine,
       // not on the program.
       const FarPtr stub = place_raw_stub(m, testing_support::kTestProgramId, 40, 0x0400);
       TestProgram::point_vector(m, 0x65, stub);
       return "no native routine behind the stub at " +
              machine::far_text(stub.segment, stub.offset);
     }},
    {"StubOfAnUnknownProgram",
     [](Machine& m, TestProgram&) {
       const FarPtr stub = place_raw_stub(m, 77, 0, 0x0410);
       TestProgram::point_vector(m, 0x65, stub);
       return "no native routine behind the stub at " +
              machine::far_text(stub.segment, stub.offset);
     }},
    {"FarJumpToItself",
     [](Machine& m, TestProgram& p) {
       const FarPtr stub = p.place_stub(m, 7);
       // The address is captured by value because the routine runs after this setup function has
       // returned and its locals are gone.
       p.set(7, [stub](Cpu& cpu) { cpu.jump_far_on_return(stub); });
       TestProgram::point_vector(m, 0x65, stub);
       return "far jumps loop at " + machine::far_text(stub.segment, stub.offset);
     }},
    {"ReturnThatLeavesTheStackUnbalanced",
     [](Machine& m, TestProgram& p) {
       const FarPtr stub = p.place_stub(m, 8);
       // Pops the 4-byte return address and 4 more bytes, 8 against the 6 that INT pushed, which
       // leaves SP 2 too high.
       p.set(8, [](Cpu& cpu) { cpu.return_far_on_return(4); });
       TestProgram::point_vector(m, 0x65, stub);
       // The scratch program's stack starts at 0800h; IRET would have popped 6 bytes.
       return "stack pointer 0802 instead of 0800 after calling " +
              machine::far_text(stub.segment, stub.offset);
     }},
    {"EndlessNesting",
     [](Machine& m, TestProgram& p) {
       const FarPtr stub = p.place_stub(m, 9);
       // Calls its own vector, so each level starts another until the machine's nesting limit
       // raises the fault.
       p.set(9, [](Cpu& cpu) { cpu.interrupt(0x65); });
       TestProgram::point_vector(m, 0x65, stub);
       return "stack overflow: native routines nested too deep at " +
              machine::far_text(stub.segment, stub.offset);
     }},
};
INSTANTIATE_TEST_SUITE_P(Rules, CallFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
