// The headless runner against the whole machine: waits, time-outs, the power-off.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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
  EXPECT_NE(outcome.error->message.find("idle limit of 60s"), std::string::npos)
      << outcome.error->message;
}

TEST_F(ScriptRunnerTest, TheIdleLimitIsAScriptSettingNamedByItsError) {
  rig_.program.set(0, [](platform::Cpu& cpu) {
    cpu.sti();
    for (uint16_t i = 0;; ++i) cpu.read8(0x9000, i);
  });
  rig_.write_child("BUSY.COM");
  auto outcome = rig_.run("idle-limit 5s\nrun busy\n");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->line, 2);
  EXPECT_NE(outcome.error->message.find("idle limit of 5s (the script's idle-limit sets it)"),
            std::string::npos)
      << outcome.error->message;
  EXPECT_NE(outcome.error->message.find("idle-limit"), std::string::npos);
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
  // backspace takes back the x.
  auto outcome = rig_.run("type Ab c\nkey x backspace y\nidle\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(outcome.output.substr(0, outcome.output.find('\n')), "C:\\>Ab cy");
}

// The shell's input line each `screen` showed: the rows that hold the prompt.
std::vector<std::string> prompt_rows(const std::string& output) {
  std::vector<std::string> rows;
  std::istringstream in(output);
  for (std::string row; std::getline(in, row);) {
    if (row.rfind("C:\\>", 0) == 0) rows.push_back(row);
  }
  return rows;
}

TEST_F(ScriptRunnerTest, RepeatSendsTheHeldKeyAfterTheDelayThenAtTheRate) {
  // Pressed at the script's start: repeats due at 500, 591.7 and 683.5 ms, each looked
  // for 10 ms before and after; the shell echoes every 'a' its line input gets.
  auto outcome = rig_.run(
      "press a\nrepeat a 3\n"
      "wait 490ms\nscreen\nwait 20ms\nscreen\n"
      "wait 72ms\nscreen\nwait 20ms\nscreen\n"
      "wait 72ms\nscreen\nwait 20ms\nscreen\n"
      "release a\nidle\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(prompt_rows(outcome.output),
            (std::vector<std::string>{"C:\\>a", "C:\\>aa", "C:\\>aa", "C:\\>aaa", "C:\\>aaa",
                                      "C:\\>aaaa", "C:\\>aaaa"}))
      << outcome.output;
}

TEST_F(ScriptRunnerTest, RepeatOfAKeyNotHeldStopsTheScriptAtItsLine) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"repeat a 3\n", 1, "repeat: a is not held"},
      {"press a\nrelease a\nrepeat a 1\n", 3, "repeat: a is not held"},
      {"key a\ntype a\ntap lshift a\nrepeat a 1\n", 4, "repeat: a is not held"},
      {"press lshift\nscreen\nrepeat a 2\n", 3, "repeat: a is not held"},
      {"press lshift\nrun exit\nrepeat lshift 1\n", 3, "the machine has powered off"},
  };
  for (const Case& c : cases) {
    auto outcome = rig_.run(c.script);
    ASSERT_TRUE(outcome.error) << c.script;
    EXPECT_EQ(outcome.error->line, c.line) << c.script;
    EXPECT_EQ(outcome.error->message, c.message) << c.script;
  }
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

// Whatever ran before, a fault ends the run as a fault, with its message (an `int` after
// the shell has ended runs on what is left of the machine).
TEST_F(ScriptRunnerTest, AFaultAfterThePowerOffIsStillAMachineFault) {
  struct Case {
    const char* script;
    const char* message_part;
  };
  const Case cases[] = {
      {"run exit\nint 20\n", "no program was running"},
      {"run exit\npoke 0000:0198 10 00 34 12\nint 66\n", "1234:0010"},
      {"run exit\nint 16 AH=00\n", "keyboard wait"},
  };
  for (const Case& c : cases) {
    HeadlessRig rig;
    auto outcome = rig.run(c.script);
    EXPECT_TRUE(outcome.result.faulted) << c.script;
    EXPECT_NE(outcome.result.fault_message.find(c.message_part), std::string::npos)
        << c.script << " -> " << outcome.result.fault_message;
  }
}

// An `int` that terminates the shell is named at its own line, not at the next one.
TEST_F(ScriptRunnerTest, AnIntThatEndsTheShellSaysSoAtItsLine) {
  for (const char* script :
       {"screen\nint 21 AX=4C00\nscreen\n", "screen\nint 20\nint 20\n", "screen\nint 21 AH=00\n"}) {
    HeadlessRig rig;
    auto outcome = rig.run(script);
    EXPECT_FALSE(outcome.result.faulted) << script << " -> " << outcome.result.fault_message;
    ASSERT_TRUE(outcome.error) << script;
    EXPECT_EQ(outcome.error->line, 2) << script;
    EXPECT_NE(outcome.error->message.find("ended the shell"), std::string::npos)
        << outcome.error->message;
  }
}

// A BIOS delay is a wait of its own length, even one longer than a minute.
TEST_F(ScriptRunnerTest, ALongBiosDelayFromAnIntRunsToItsEnd) {
  // CX:DX = 0400:0000 microseconds, 67.1 s: 1222 ticks.
  auto outcome = rig_.run("peek 0040:006C 2\nint 15 AX=8600 CX=0400 DX=0000\npeek 0040:006C 2\n");
  EXPECT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  std::vector<int> ticks;
  for (std::size_t at = 0; (at = outcome.output.find("0040:006C  ", at)) != std::string::npos;) {
    at += 11;
    const int low = std::stoi(outcome.output.substr(at, 2), nullptr, 16);
    const int high = std::stoi(outcome.output.substr(at + 3, 2), nullptr, 16);
    ticks.push_back(low | high << 8);
  }
  ASSERT_EQ(ticks.size(), 2u) << outcome.output;
  EXPECT_NEAR(ticks[1] - ticks[0], 1222, 1) << outcome.output;
  const std::size_t flags = outcome.output.find("FLAGS=");
  ASSERT_NE(flags, std::string::npos) << outcome.output;
  EXPECT_EQ(std::stoi(outcome.output.substr(flags + 6, 4), nullptr, 16) & 1, 0) << "carry clear";
}

// A program that sounds 1000.2 Hz (divisor 1193) until a key comes, then exits.
void set_tone_until_key(HeadlessRig& rig) {
  rig.program.set(0, [](platform::Cpu& cpu) {
    cpu.out8(0x43, 0xB6);
    cpu.out8(0x42, 0xA9);
    cpu.out8(0x42, 0x04);
    cpu.out8(0x61, static_cast<uint8_t>(cpu.in8(0x61) | 0x03));
    cpu.ax = 0x0000;
    cpu.interrupt(0x16);
    cpu.out8(0x61, static_cast<uint8_t>(cpu.in8(0x61) & 0xFC));
    cpu.ax = 0x4C00;
    cpu.interrupt(0x21);
  });
  rig.write_child("TONE.COM");
}

// The blank-separated fields of each line.
std::vector<std::vector<std::string>> fields_of_lines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    lines.emplace_back();
    for (std::string w; words >> w;) lines.back().push_back(w);
  }
  return lines;
}

TEST_F(ScriptRunnerTest, SpeakerShowsEveryToneOnceWhetherEndedOrSounding) {
  set_tone_until_key(rig_);
  auto outcome = rig_.run(
      "speaker\nrun tone\nspeaker\nspeaker\nkey a\nidle\nspeaker\n"
      "wait 2\nrun tone\nwait 10\nkey a\nidle\nspeaker\nspeaker\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  // "TICK LENGTH 1000.2 Hz", the first while it sounds, shown once; the second after it
  // sounded for the 10 ticks of the wait.
  const auto lines = fields_of_lines(outcome.output);
  ASSERT_EQ(lines.size(), 2u) << outcome.output;
  ASSERT_EQ(lines[0].size(), 5u) << outcome.output;
  ASSERT_EQ(lines[1].size(), 4u) << outcome.output;
  EXPECT_EQ(lines[0][1].substr(0, 2), "0.");
  EXPECT_EQ(lines[0][2], "1000.2");
  EXPECT_EQ(lines[0][3], "Hz");
  EXPECT_EQ(lines[0][4], "(sounding)");
  EXPECT_EQ(lines[1][1].substr(0, 3), "10.");
  EXPECT_EQ(lines[1][2], "1000.2");
  EXPECT_EQ(lines[1][3], "Hz");
  EXPECT_LT(std::stoul(lines[0][0]), std::stoul(lines[1][0]));
}

TEST_F(ScriptRunnerTest, PrinterShowsWhatWasPrintedSinceItsLastCall) {
  rig_.write_file("A.TXT", "one\r\ntwo");
  rig_.write_dos_programs();
  auto outcome = rig_.run("printer\nrun print a.txt\nprinter\nprinter\nrun print a.txt\nprinter\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(outcome.output, "one\ntwo\none\ntwo\n");
}

TEST_F(ScriptRunnerTest, PngWritesThePictureOrStopsTheScriptWithTheReason) {
  const std::filesystem::path shot = rig_.drive / "shot.png";
  auto outcome = rig_.run("png " + shot.string() + "\nscreen\n");
#if TAVRIK_HAVE_PNG
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_GT(std::filesystem::file_size(shot), 0u);
  EXPECT_EQ(outcome.output.substr(0, 4), "C:\\>");
#else
  ASSERT_TRUE(outcome.error);
  EXPECT_NE(outcome.error->message.find("libpng"), std::string::npos);
#endif
  const std::filesystem::path nowhere = rig_.drive / "missing" / "shot.png";
  outcome = rig_.run("screen\npng " + nowhere.string() + "\nscreen\n");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->line, 2);
  EXPECT_EQ(outcome.error->message.rfind("png: ", 0), 0u) << outcome.error->message;
  EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

}  // namespace
