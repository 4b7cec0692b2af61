// The shell on the whole machine: how it starts programs and what it tells DOS.
#include <gtest/gtest.h>

#include "support/headless_rig.h"

namespace {

using testing_support::HeadlessRig;

// GoogleTest builds a new fixture for each test, so files written and programs set by one test
// don't reach another.
class ShellSessionTest : public ::testing::Test {
 protected:
  HeadlessRig rig_;
};

TEST_F(ShellSessionTest, ProgramsGetTheCommandTailAsTypedAndTheShellsEnvironment) {
  std::string tail;
  uint16_t child_environment = 0;
  uint16_t parent_environment = 0;
  // The routine runs inside rig_.run() and fills these locals by reference; they are read after
  // the run has ended.
  rig_.program.set(0, [&](platform::Cpu& cpu) {
    uint8_t count = cpu.read8(cpu.ds, 0x80);
    // Goes one past the count on purpose, to take in the carriage return that the count leaves
    // out. The expected tail therefore ends in "\r".
    for (uint8_t i = 0; i <= count; ++i)
      tail.push_back(static_cast<char>(cpu.read8(cpu.ds, 0x81 + i)));
    child_environment = cpu.read16(cpu.ds, 0x2C);
    // The word at 16h in the program prefix is the segment of the parent's prefix, and the word at
    // 2Ch in either prefix is the segment of that program's environment.
    uint16_t parent = cpu.read16(cpu.ds, 0x16);
    parent_environment = cpu.read16(parent, 0x2C);
    cpu.ax = 0x4C00;
    cpu.interrupt(0x21);
  });
  rig_.write_child("CHILD.COM");
  auto outcome = rig_.run("run child  b /X \"q\"\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_EQ(tail, "  b /X \"q\"\r");
  // DOS gives the child a copy of the environment the shell passed: its own.
  EXPECT_NE(child_environment, 0);
  EXPECT_NE(parent_environment, 0);
}

// "tool" finds TOOL.COM first and is the one successful start. The broken TOOL.EXE is reached by
// its full name, and ONLY.EXE because no ONLY.COM exists; both are refused, so the count stays at
// 1.
TEST_F(ShellSessionTest, NamesWithoutExtensionTryComBeforeExe) {
  int runs = 0;
  rig_.program.set(0, [&](platform::Cpu& cpu) {
    ++runs;
    cpu.ax = 0x4C00;
    cpu.interrupt(0x21);
  });
  rig_.write_child("TOOL.COM");
  rig_.write_file("TOOL.EXE", "not a program");
  rig_.write_file("ONLY.EXE", "not a program");
  auto outcome = rig_.run("run tool\nrun c:\\tool.exe\nrun only\nscreen\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_EQ(runs, 1);
  EXPECT_NE(outcome.output.find("Cannot run C:\\TOOL.EXE: not a program for this machine"),
            std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("Cannot run C:\\ONLY.EXE: not a program for this machine"),
            std::string::npos)
      << outcome.output;
}

TEST_F(ShellSessionTest, AutoexecRunsFirstAndEchoOffLastsToItsEnd) {
  // The first line is shown behind the prompt because echo is still on. The at sign hides "echo
  // off" itself, the label prints nothing, and "echo two" leaves just its output. The prompt that
  // returns after the batch shows that echo is on again.
  rig_.write_file("AUTOEXEC.BAT", "echo one\r\n@echo off\r\n:label\r\necho two\r\n");
  auto outcome = rig_.run("screen\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  // Cuts the dump at the first run of empty rows, leaving the used top part of the screen.
  EXPECT_EQ(outcome.output.substr(0, outcome.output.find("\n\n\n")),
            "C:\\>echo one\none\ntwo\n\nC:\\>");
}

TEST_F(ShellSessionTest, ExitEndsTheShellAndTheMachine) {
  // No screen dump follows, because the shell and the machine with it are gone after EXIT.
  auto outcome = rig_.run("run exit\n");
  EXPECT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_FALSE(outcome.result.stopped_by_host);  // the machine ended on its own
  EXPECT_FALSE(outcome.error);
}

}  // namespace
