// Ctrl-C breaks off a built-in command at its next write: "^C" is shown, the command
// writes no more and the prompt comes back, as DOS's COMMAND does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/headless_rig.h"

namespace {

using testing_support::HeadlessRig;

// Enter starts the command typed before it; a little later Ctrl-C is pressed.
constexpr const char* kStartThenBreak =
    "press enter\nrelease enter\nwait 3\n"
    "press lctrl\npress c\nrelease c\nrelease lctrl\nidle\nscreen\n";

std::string numbered_lines(int count) {
  std::string text;
  char line[32];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "line %05d\r\n", i);
    text += line;
  }
  return text;
}

TEST(ShellBreakTest, CtrlCEndsTypeOfALongFile) {
  HeadlessRig rig;
  rig.write_file("BIG.TXT", numbered_lines(20000));
  auto outcome = rig.run(std::string("type type big.txt\n") + kStartThenBreak);
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_NE(outcome.output.find("^C"), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.output.find("line 20000"), std::string::npos) << outcome.output;
  // The prompt is back and takes a command.
  EXPECT_NE(outcome.output.rfind("C:\\>"), std::string::npos) << outcome.output;
}

TEST(ShellBreakTest, CtrlCEndsDirOfAWholeTree) {
  HeadlessRig rig;
  // On an XT the listing takes longer than the three ticks before Ctrl-C.
  rig.cpu_speed = machine::kCpuSpeedXt;
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "D%03d", i);
    std::filesystem::create_directories(rig.drive / name / "INNER");
    rig.write_file(std::filesystem::path(name) / "INNER" / "FILE.TXT", "x");
  }
  auto outcome =
      rig.run(std::string("type dir /s /b\n") + kStartThenBreak + "run echo done\nscreen\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_NE(outcome.output.find("^C"), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.output.find("D299"), std::string::npos) << outcome.output;
  // The next command runs as usual.
  EXPECT_NE(outcome.output.find("\ndone\n"), std::string::npos) << outcome.output;
}

}  // namespace
