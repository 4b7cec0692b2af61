// The headless runner against the whole machine: waits, time-outs, the power-off.
#include <gtest/gtest.h>

#include "support/headless_rig.h"

namespace {

using testing_support::HeadlessRig;

class ScriptRunnerTest : public ::testing::Test {
 protected:
  HeadlessRig rig_;
};

TEST_F(ScriptRunnerTest, RunGivesUpWhenTheProgramNeverWaitsForAKey) {
  rig_.program.set(0, [](platform::Cpu& cpu) {
    cpu.sti();
    for (uint16_t i = 0;; ++i) cpu.read8(0x9000, i);  // busy, never reading the keyboard
  });
  rig_.write_child("BUSY.COM");
  auto outcome = rig_.run("screen\nrun busy\nscreen\n");
  EXPECT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->line, 2);
  EXPECT_NE(outcome.error->message.find("60 seconds"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ABootThatNeverReachesThePromptIsAScriptError) {
  rig_.program.set(0, [](platform::Cpu& cpu) {
    cpu.sti();
    for (uint16_t i = 0;; ++i) cpu.read8(0x9000, i);
  });
  rig_.write_child("BUSY.COM");
  rig_.write_file("AUTOEXEC.BAT", "busy\r\n");
  auto outcome = rig_.run("screen\n");
  EXPECT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  ASSERT_TRUE(outcome.error);
  EXPECT_NE(outcome.error->message.find("power-on"), std::string::npos) << outcome.error->message;
  EXPECT_EQ(outcome.output, "");
}

TEST_F(ScriptRunnerTest, WaitLetsTheTicksPass) {
  auto outcome =
      rig_.run("peek 0040:006C 1\nwait 18\npeek 0040:006C 1\nwait 1s\npeek 0040:006C 1\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  // Three lines "0040:006C  XX": the low byte of the tick count, 18 and 18.2 ticks apart.
  std::vector<int> ticks;
  for (std::size_t at = 0; (at = outcome.output.find("0040:006C  ", at)) != std::string::npos;) {
    at += 11;
    ticks.push_back(std::stoi(outcome.output.substr(at, 2), nullptr, 16));
  }
  ASSERT_EQ(ticks.size(), 3u) << outcome.output;
  EXPECT_EQ((ticks[1] - ticks[0]) & 0xFF, 18);
  EXPECT_EQ((ticks[2] - ticks[1]) & 0xFF, 18);
}

TEST_F(ScriptRunnerTest, KeysReachTheProgramInOrder) {
  // The shell waits in its line input: the typed text lands there and on the screen; the
  // Tab goes to column 8, the backspace takes back the x.
  auto outcome = rig_.run("type Ab\\t\nkey x backspace y\nidle\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(outcome.output.substr(0, outcome.output.find('\n')), "C:\\>Ab  y");
}

TEST_F(ScriptRunnerTest, AfterThePowerOffOnlyInspectionWorks) {
  auto outcome = rig_.run("run exit\npeek 0040:0049 1\nkey a\n");
  EXPECT_FALSE(outcome.result.faulted);
  EXPECT_EQ(outcome.output, "0040:0049  03\n");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->line, 3);
  EXPECT_NE(outcome.error->message.find("powered off"), std::string::npos);
}

TEST_F(ScriptRunnerTest, AMachineFaultStopsTheScript) {
  // INT 66h pointed at memory without a routine stub.
  auto outcome = rig_.run("poke 0000:0198 10 00 34 12\nint 66\nscreen\n");
  ASSERT_TRUE(outcome.result.faulted);
  EXPECT_NE(outcome.result.fault_message.find("1234:0010"), std::string::npos);
  EXPECT_EQ(outcome.output, "");
}

}  // namespace
