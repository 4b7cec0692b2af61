// Ctrl-C: which console functions notice it, INT 23h with the caller's registers, the
// call made again when the handler returns with carry clear, the program ended when it
// sets carry, DOS's own handler, and BREAK ON.
#include <gtest/gtest.h>

#include <string>

#include "machine/bios/bios.h"
#include "support/dos_fixture.h"

namespace {

using platform::Cpu;
using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;
using testing_support::keys_of;
using testing_support::TestProgram;

// Number of the one routine a test plugs in as an interrupt handler. The InDOS test reuses it for
// INT 16h, so a single test cannot hold both handlers.
constexpr int kBreakHandler = 1;

class DosBreakTest : public DosFixture {
 protected:
  // A program's own INT 23h: records AX and returns with `end_program` as its carry.
  void install_break_handler(bool end_program) {
    // Captures `end_program` by value, since the routine runs later, from inside a DOS call, when
    // this function's argument is gone.
    program_.set(kBreakHandler, [this, end_program](Cpu& cpu) {
      handler_saw_.push_back(cpu.ax);
      cpu.set_carry(end_program);
      // Must follow set_carry: an INT pushes the flags and a plain return restores them, so a
      // carry changed only in the live flags would never reach DOS.
      machine::return_status_flags(cpu);
    });
    TestProgram::point_vector(*machine_, 0x23, program_.place_stub(*machine_, kBreakHandler));
  }

  // One entry for each INT 23h. The size therefore counts the calls, and the values show which
  // registers the handler was given.
  std::vector<uint16_t> handler_saw_;
};

struct BreakCase {
  const char* name;
  uint16_t ax;
  uint16_t dx;
  std::string keys;    // what is typed; 03h is Ctrl-C
  uint8_t al;          // AL after the repeated call
  std::string screen;  // all the console shows
};

class CheckedFunctionTest : public DosBreakTest, public ::testing::WithParamInterface<BreakCase> {};

// Ctrl-C is taken from the queue, shown as ^C and a new line, and reported once; the carry is
// clear, so the same function runs again. For WriteString09 that gives "^C\r\n" from the break and
// then "ok" from the second run.
TEST_P(CheckedFunctionTest, BreaksOffCallsInt23hAndRepeatsTheCall) {
  const BreakCase& c = GetParam();
  install_break_handler(false);
  keys_ = keys_of(c.keys);
  // Needed by the 09h row alone, whose DX of 0 points at this string; the other rows ignore it.
  put_string(0, "ok$");
  Registers out = int21(c.ax, 0, 0, c.dx);
  // Exactly one element equal to the call's own AX: the handler ran once and saw the registers as
  // the program had set them.
  EXPECT_EQ(handler_saw_, std::vector<uint16_t>{c.ax});
  EXPECT_EQ(out.al(), c.al);
  EXPECT_EQ(screen_, c.screen);
  // The Ctrl-C has to be used up, or the repeated call would meet it again and break off without
  // end.
  EXPECT_TRUE(keys_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Functions, CheckedFunctionTest,
    ::testing::Values(BreakCase{"ReadWithEcho01", 0x0100, 0, "\x03x", 'x', "^C\r\nx"},
                      BreakCase{"ReadWithoutEcho08", 0x0800, 0, "\x03y", 'y', "^C\r\n"},
                      BreakCase{"WriteCharacter02", 0x0200, 'A', "\x03", 'A', "^C\r\nA"},
                      BreakCase{"WriteString09", 0x0900, 0, "\x03", '$', "^C\r\nok"},
                      BreakCase{"InputStatus0B", 0x0B00, 0, "\x03", 0x00, "^C\r\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(DosBreakTest, BufferedInputStartsOverAfterCtrlC) {
  install_break_handler(false);
  // The literal is split because a hex escape takes in every hex digit that follows: "\x03cd"
  // would be a single escape, not Ctrl-C, c, d.
  keys_ = keys_of(
      "ab\x03"
      "cd\r");
  put_bytes(0, {10});
  int21(0x0A00);
  // The count is 2, without the CR. The "ab" typed before Ctrl-C is gone from the buffer, though
  // it stays on the screen.
  EXPECT_EQ(get_bytes(1, 4), (std::vector<uint8_t>{2, 'c', 'd', 0x0D}));
  EXPECT_EQ(screen_, "ab^C\r\ncd\r");
  EXPECT_EQ(handler_saw_.size(), 1u);
}

TEST_F(DosBreakTest, CtrlBreakReadsAsCtrlC) {
  install_break_handler(false);
  keys_ = {0x0000, 'z'};  // what the keyboard interrupt leaves for Ctrl+Break
  EXPECT_EQ(int21(0x0100).al(), 'z');
  EXPECT_EQ(handler_saw_.size(), 1u);
}

TEST_F(DosBreakTest, DirectConsoleFunctionsPassCtrlCThrough) {
  install_break_handler(false);
  keys_ = keys_of("\x03\x03");
  EXPECT_EQ(int21(0x0700).al(), 0x03);
  // DL=FFh turns 06h from output into input, so the second Ctrl-C is read as an ordinary
  // character.
  EXPECT_EQ(int21(0x0600, 0, 0, 0xFF).al(), 0x03);
  EXPECT_TRUE(handler_saw_.empty());
  EXPECT_EQ(screen_, "");
}

// Output looks at the keyboard for Ctrl-C but may not swallow anything else: the q is still queued
// after the A is written.
TEST_F(DosBreakTest, OtherKeysWaitingStayForTheProgram) {
  install_break_handler(false);
  keys_ = keys_of("q");
  int21(0x0200, 0, 0, 'A');
  EXPECT_EQ(keys_.size(), 1u);
  EXPECT_TRUE(handler_saw_.empty());
}

TEST_F(DosBreakTest, BreakOnMakesEveryFunctionLook) {
  install_break_handler(false);
  for (bool on : {false, true}) {
    // Cleared before 33h is called, so an INT 23h raised by the switch itself would be counted
    // too.
    handler_saw_.clear();
    int21(static_cast<uint16_t>(0x3301), 0, 0, on ? 1 : 0);
    // Queued only after the switch is set. With BREAK off, the version call must leave this key
    // alone; with it on, the key is taken and the handler runs.
    keys_ = keys_of("\x03");
    Registers version = int21(0x3000);
    // Version 5.0, with the major number in AL. The same answer in both passes shows that the call
    // was completed after the break.
    EXPECT_EQ(version.ax, 0x0005) << on;
    EXPECT_EQ(handler_saw_.size(), on ? 1u : 0u) << on;
    EXPECT_EQ(keys_.size(), on ? 0u : 1u) << on;
  }
}

TEST_F(DosBreakTest, HandlerSettingCarryEndsTheProgramWithType1) {
  install_break_handler(true);
  bool after = false;
  program_.set(testing_support::kChildEntryRoutine, [&](Cpu& cpu) {
    keys_ = keys_of("\x03");
    // Does not come back when the handler sets carry: the child ends inside this call, so `after`
    // stays false.
    int21(cpu, Registers{.ax = 0x0100});
    after = true;
  });
  write_child("CHILD.COM");
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_FALSE(after);
  // AH=1 is the termination type for Ctrl-C and AL=0 the exit code. The equal number expected from
  // the handler below is something else, the AX of the interrupted 01h call.
  EXPECT_EQ(int21(0x4D00).ax, 0x0100);
  EXPECT_EQ(handler_saw_, std::vector<uint16_t>{0x0100});
}

// No INT 23h handler is installed here, so the vector still leads to DOS's own.
TEST_F(DosBreakTest, DossOwnHandlerEndsAChildButNotDos) {
  bool after = false;
  program_.set(testing_support::kChildEntryRoutine, [&](Cpu& cpu) {
    keys_ = keys_of("\x03");
    int21(cpu, Registers{.ax = 0x0800});
    after = true;
  });
  write_child("CHILD.COM");
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_FALSE(after);
  EXPECT_EQ(int21(0x4D00).ax, 0x0100);
  // With no program running the call is simply made again.
  keys_ = keys_of("\x03k");
  EXPECT_EQ(int21(0x0800).al(), 'k');
}

TEST_F(DosBreakTest, InDosCountsOnlyWhileAFunctionRuns) {
  // Reads the byte afresh at every call, so the same lambda serves inside a function, inside the
  // child and after both.
  auto in_dos = [this] { return memory().peek(machine::linear(0x00E0, 0x0001)); };
  Registers where = int21(0x3400);
  EXPECT_EQ(where.es, 0x00E0);
  EXPECT_EQ(where.bx, 0x0001);
  // Neither 0 nor 1, so a routine that never ran fails the checks at the end.
  uint8_t inside_call = 0xEE;
  uint8_t inside_child = 0xEE;
  program_.set(kBreakHandler, [&](Cpu& cpu) {  // INT 16h: no key waiting
    inside_call = in_dos();
    // INT 16h reports an empty keyboard through the zero flag, which has to go back to the caller
    // in the saved flags.
    cpu.set_zero(true);
    machine::return_status_flags(cpu);
  });
  TestProgram::point_vector(*machine_, 0x16, program_.place_stub(*machine_, kBreakHandler));
  // The input status function polls the keyboard, which runs the routine above while DOS is still
  // busy.
  int21(0x0B00);
  program_.set(testing_support::kChildEntryRoutine, [&](Cpu&) { inside_child = in_dos(); });
  write_child("CHILD.COM");
  exec("CHILD.COM");
  EXPECT_EQ(inside_call, 1);
  EXPECT_EQ(inside_child, 0);  // a program started by exec runs outside DOS
  EXPECT_EQ(in_dos(), 0);
}

struct GuestHandlerCase {
  const char* name;
  std::vector<uint8_t> code;
  bool ends_program;
};

class GuestBreakHandlerTest : public DosBreakTest,
                              public ::testing::WithParamInterface<GuestHandlerCase> {};

// An x86 handler answers in any of the ways DOS accepts: IRET goes on; RETF with the
// flags left on the stack, and RETF 2, answer with their carry.
TEST_P(GuestBreakHandlerTest, TheWayItReturnsDecides) {
  const GuestHandlerCase& c = GetParam();
  // The handler is real machine code in guest memory, so its own return instruction is what DOS
  // has to interpret.
  put_bytes(0x0600, c.code);
  TestProgram::point_vector(*machine_, 0x23, {kDataSegment, 0x0600});
  bool after = false;
  uint8_t key = 0;
  // Runs in a child because ending a program needs one that can be ended while the test goes on.
  program_.set(testing_support::kChildEntryRoutine, [&](Cpu& cpu) {
    keys_ = keys_of("\x03z");
    key = int21(cpu, Registers{.ax = 0x0100}).al();
    after = true;
  });
  write_child("CHILD.COM");
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_EQ(after, !c.ends_program);
  // 0100h is an end by Ctrl-C; 0000h is a normal end with exit code 0.
  EXPECT_EQ(int21(0x4D00).ax, c.ends_program ? 0x0100 : 0x0000);
  if (!c.ends_program) {
    EXPECT_EQ(key, 'z');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Returns, GuestBreakHandlerTest,
    ::testing::Values(GuestHandlerCase{"Iret", {0xCF}, false},
                      GuestHandlerCase{"RetfWithCarry", {0xF9, 0xCB}, true},
                      GuestHandlerCase{"RetfWithoutCarry", {0xF8, 0xCB}, false},
                      GuestHandlerCase{"Retf2WithCarry", {0xF9, 0xCA, 0x02, 0x00}, true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
