// The shell's device built-ins on the whole machine: MODE sets display modes and text
// rows per adapter, PRINT sends files to the printer through INT 17h.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine_cpu.h"
#include "support/case_names.h"
#include "support/headless_rig.h"
#include "tools/command_image.h"

namespace {

using machine::AdapterKind;
using testing_support::HeadlessRig;
using testing_support::TestProgram;

// A newline at the very end does not add an empty last line, so the number of lines can be
// compared with the rows of the screen.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ModeCase {
  AdapterKind adapter;
  std::vector<std::string> commands;
  uint8_t mode;         // INT 10h AH=0Fh afterwards: AL
  std::size_t rows;     // rows displayed afterwards
  std::string message;  // what the last command printed; "" for nothing
};

// GoogleTest finds this overload by the type of the parameter and uses it when it prints a failing
// case, which shows the adapter and commands in place of raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << machine::adapter_name(c.adapter) << ":";
  for (const std::string& command : c.commands) *os << " [" << command << "]";
}

// "Vga_mode_50_then_mode_25": the adapter and the commands in order.
std::string mode_case_name(const ModeCase& c) {
  std::string name = testing_support::adapter_case_name(c.adapter);
  for (std::size_t i = 0; i < c.commands.size(); ++i) {
    name += (i == 0 ? "_" : "_then_") + testing_support::identifier_case_name(c.commands[i]);
  }
  return name;
}

class ShellModeTest : public ::testing::TestWithParam<ModeCase> {};

// The commands run in order on one machine, and only the state after the last one is checked. A
// refused command must therefore leave what the one before it had set: "mode 50" and then "mode
// co80,43" on a VGA stays at 50 rows.
TEST_P(ShellModeTest, SetsWhatTheDisplayCanShowAndRefusesTheRest) {
  const ModeCase& c = GetParam();
  HeadlessRig rig;
  rig.adapter = c.adapter;
  // MODE is a program on the drive and not a built-in, so it must be there before the script runs.
  rig.write_dos_programs();
  std::string script;
  for (const std::string& command : c.commands) script += "run " + command + "\n";
  // The mode query comes before the screen, so the output is one line of registers followed by the
  // rows displayed.
  script += "int 10 AH=0F\nscreen\n";
  const auto outcome = rig.run(script);
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  const std::vector<std::string> lines = lines_of(outcome.output);
  // An assertion that ends the test, because the lines are indexed from here on.
  ASSERT_GE(lines.size(), 2u) << outcome.output;
  char mode[8];
  std::snprintf(mode, sizeof mode, "%02X ", c.mode);
  // AL is the two digits at columns 5 and 6 of the register line and a blank follows it, so mode
  // 03h is compared as "03 ".
  EXPECT_EQ(lines[0].substr(5, 3), mode) << lines[0];
  // One line less, for the registers printed ahead of the screen.
  EXPECT_EQ(lines.size() - 1, c.rows) << outcome.output;
  const std::string last_command = "C:\\>" + c.commands.back();
  if (c.message.empty()) {
    // A mode set clears the screen: the prompt comes back after the fresh line the shell
    // starts once a program has ended.
    EXPECT_EQ(lines[1], "") << outcome.output;
    EXPECT_EQ(lines[2], "C:\\>") << outcome.output;
  } else {
    // A command that only prints leaves the screen as it was, so its own line is still there with
    // the message directly below. Looking for both together keeps an earlier command's output from
    // passing for it.
    const std::size_t at = outcome.output.find(last_command + "\n" + c.message + "\n");
    EXPECT_NE(at, std::string::npos) << outcome.output;
  }
}

const std::string kUnavailableCo80 = "CO80 is not available on this display";
const std::string kOnly25 = "This display shows 25 rows only";
const std::string kUsage =
    "Usage: MODE CO80 | CO40 | BW80 | BW40 | MONO [,rows] or MODE rows (25, 43, 50)";

// A display name without rows means 25, so "mode co80" after "mode 50" goes back to 25. Rows may
// follow a comma or a blank but cannot come first: "mode 50,co80" gets the usage text. A row count
// the usage lists but the adapter lacks gets a message of its own, while 30 gets the usage text.
// On an EGA with a monochrome display "mode 43" keeps mode 07h.
INSTANTIATE_TEST_SUITE_P(
    PerAdapter, ShellModeTest,
    ::testing::Values(
        ModeCase{AdapterKind::kVga, {"mode 50"}, 0x03, 50, ""},
        ModeCase{AdapterKind::kVga, {"mode co80,50"}, 0x03, 50, ""},
        ModeCase{AdapterKind::kVga, {"MODE CO40 50"}, 0x01, 50, ""},
        ModeCase{AdapterKind::kVga, {"mode 50", "mode 25"}, 0x03, 25, ""},
        ModeCase{AdapterKind::kVga, {"mode 50", "mode co80"}, 0x03, 25, ""},
        ModeCase{AdapterKind::kVga, {"mode mono"}, 0x07, 25, ""},
        ModeCase{AdapterKind::kVga, {"mode 43"}, 0x03, 25, "43 rows need an EGA"},
        ModeCase{AdapterKind::kVga, {"mode 50", "mode co80,43"}, 0x03, 50, "43 rows need an EGA"},
        ModeCase{AdapterKind::kVga, {"mode co81"}, 0x03, 25, kUsage},
        ModeCase{AdapterKind::kVga, {"mode 50,co80"}, 0x03, 25, kUsage},
        ModeCase{AdapterKind::kVga, {"mode 30"}, 0x03, 25, kUsage},
        ModeCase{AdapterKind::kVga,
                 {"mode 50", "mode"},
                 0x03,
                 50,
                 "Display mode 03h: 80 columns, 50 rows"},
        ModeCase{AdapterKind::kEga, {"mode 43"}, 0x03, 43, ""},
        ModeCase{AdapterKind::kEga, {"mode co40,43"}, 0x01, 43, ""},
        ModeCase{AdapterKind::kEga, {"mode 50"}, 0x03, 25, "50 rows need a VGA"},
        ModeCase{AdapterKind::kEgaMono, {"mode 43"}, 0x07, 43, ""},
        ModeCase{AdapterKind::kEgaMono, {"mode co80"}, 0x07, 25, kUnavailableCo80},
        ModeCase{AdapterKind::kCga, {"mode co40"}, 0x01, 25, ""},
        ModeCase{AdapterKind::kCga, {"mode 43"}, 0x03, 25, kOnly25},
        ModeCase{AdapterKind::kCga, {"mode co80,50"}, 0x03, 25, kOnly25},
        ModeCase{AdapterKind::kMda, {"mode 25"}, 0x07, 25, ""},
        ModeCase{AdapterKind::kMda, {"mode co80"}, 0x07, 25, kUnavailableCo80}),
    [](const ::testing::TestParamInfo<ModeCase>& case_info) {
      // GoogleTest needs a unique name of letters, digits and underscores for each case, hence one
      // built from the adapter and the commands.
      const auto& p = case_info.param;
      return mode_case_name(p);
    });

TEST(ShellMode, HelpShowsTheForms) {
  HeadlessRig rig;
  rig.write_dos_programs();
  const auto outcome = rig.run("run mode /?\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_NE(outcome.output.find("MODE CO80 | CO40 | BW80 | BW40 | MONO [,rows]\nMODE rows\n"),
            std::string::npos)
      << outcome.output;
}

// A printer hook installed by a program: INT 17h goes to test routine 1, which answers
// with `status` and counts the calls.
class ShellPrintTest : public ::testing::Test {
 protected:
  ShellPrintTest() { rig_.write_dos_programs(); }
  // Call this before the script runs, and let the script run HOOK ahead of PRINT: the vector is
  // changed only when the program runs, not when this method returns.
  void hook_printer(uint8_t status) {
    // Routine 0 is the program's main code. It points INT 17h at routine 1 and ends through INT
    // 21h function 4Ch with exit code 0; the vector stays changed for the programs run after it.
    rig_.program.set(0, [this](platform::Cpu& cpu) {
      machine::Machine& m = machine::machine_of(cpu);
      TestProgram::point_vector(m, 0x17, rig_.program.place_stub(m, 1));
      cpu.ax = 0x4C00;
      cpu.interrupt(0x21);
    });
    rig_.program.set(1, [this, status](platform::Cpu& cpu) {
      // Only function 0, which prints the character in AL, on the first printer is recorded. Other
      // calls get the same answer but leave no byte.
      if (cpu.ah() == 0x00 && cpu.dx == 0) hooked_bytes_.push_back(cpu.al());
      // The answer goes back in AH, where the function number came in, so AH has to be tested
      // first.
      cpu.set_ah(status);
    });
    rig_.write_child("HOOK.COM");
  }

  // Both routines capture the fixture and write to its members while the script runs, so the rig
  // and the recorded bytes live side by side in it.
  HeadlessRig rig_;
  std::string hooked_bytes_;
};

// Names may be separated by blanks or commas, and a file that is not found is reported without
// stopping the ones after it.
TEST_F(ShellPrintTest, FilesReachThePrinterUpToControlZ) {
  rig_.write_file("LETTER.TXT", "Dear \x80\r\nend\x1Anot this");
  rig_.write_file("TWO.TXT", "2");
  const auto outcome = rig_.run("run print letter.txt nosuch.txt,two.txt\nprinter\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  // The text before the first prompt is what the printer got. Byte 80h comes out as the letter of
  // the code page, and nothing after the 1Ah is printed. The second file follows without a line
  // break of its own, hence "end2".
  EXPECT_EQ(outcome.output.substr(0, outcome.output.find("C:\\>")), "Dear А\nend2\n");
  EXPECT_NE(outcome.output.find("C:\\>print letter.txt nosuch.txt,two.txt\n"
                                "C:\\LETTER.TXT printed\n"
                                "C:\\NOSUCH.TXT: file not found\n"
                                "C:\\TWO.TXT printed\n"),
            std::string::npos)
      << outcome.output;
}

// The bare name is looked up in the folder CD has set, and the message gives the full name, so a
// user can tell which file was taken.
TEST_F(ShellPrintTest, NamesAreTakenFromTheCurrentFolder) {
  std::filesystem::create_directory(rig_.drive / "SUB");
  rig_.write_file("SUB/A.TXT", "in sub");
  const auto outcome = rig_.run("run cd sub\nrun print a.txt\nprinter\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(outcome.output.substr(0, outcome.output.find("C:\\")), "in sub\n");
  EXPECT_NE(outcome.output.find("C:\\SUB>print a.txt\nC:\\SUB\\A.TXT printed\n"), std::string::npos)
      << outcome.output;
}

// MODE, PRINT, MEM and MORE are programs, as in DOS: one of the user's own of that name is
// found like any other, and without one on the drive the command is not there.
TEST(ShellUtilities, AreProgramsFoundAlongThePath) {
  // Each name gets two machines: one with a program of that name, which must run, and one with an
  // empty drive, where the shell must not know the command.
  for (const char* name : {"mode", "print", "mem", "more"}) {
    HeadlessRig rig;
    bool ran = false;
    rig.program.set(0, [&ran](platform::Cpu&) { ran = true; });
    rig.write_child(std::string(name) + ".com");
    auto outcome = rig.run(std::string("run ") + name + "\n");
    ASSERT_FALSE(outcome.error) << outcome.error->message;
    EXPECT_TRUE(ran) << name;

    HeadlessRig bare;
    // Input comes from NUL, which is at its end at once, so a command that did start would not
    // wait for keys.
    outcome = bare.run(std::string("run ") + name + " < nul\nscreen\n");
    ASSERT_FALSE(outcome.error) << outcome.error->message;
    EXPECT_NE(outcome.output.find("Bad command or file name"), std::string::npos)
        << name << ": " << outcome.output;
  }
}

// MORE and PRINT reading the keyboard end on Ctrl-C, as any program does; a shell of its
// own (COMMAND) only starts a fresh line and goes on until EXIT.
TEST(ShellUtilities, CtrlCEndsThemButNotAShellOfItsOwn) {
  HeadlessRig rig;
  // The same image is written under three names, so it is the name it is started by that decides
  // whether it acts as MORE, PRINT or the shell.
  const std::vector<uint8_t> image = tools::build_command_com();
  const std::string bytes(image.begin(), image.end());
  for (const char* name : {"MORE.COM", "PRINT.COM", "COMMAND.COM"}) rig.write_file(name, bytes);
  const std::string ctrl_c = "press lctrl\nkey c\nrelease lctrl\nidle\n";
  // Each echo shows that a prompt is taking commands again. After the inner COMMAND there is an
  // EXIT first: Ctrl-C has left that shell running, so it must be closed before the outer one goes
  // on.
  const auto outcome = rig.run("run more\n" + ctrl_c + "run echo after more\nrun print con\n" +
                               ctrl_c + "run echo after print\nrun command\n" + ctrl_c +
                               "run exit\nrun echo after command\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  // The line break in front tells the output of echo from the command line that was typed, where
  // the same words follow "echo ".
  for (const char* line : {"\nafter more\n", "\nafter print\n", "\nafter command\n"}) {
    EXPECT_NE(outcome.output.find(line), std::string::npos) << line << outcome.output;
  }
}

TEST_F(ShellPrintTest, ANameIsRequired) {
  const auto outcome = rig_.run("run print\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_NE(outcome.output.find("C:\\>print\nRequired parameter missing\n"), std::string::npos)
      << outcome.output;
}

// D0h has none of the bits 01h, 08h and 20h that the error cases use, so it counts as success
// although the acknowledge bit is set too. CR and LF go through the interrupt like other bytes.
TEST_F(ShellPrintTest, AHookSeesEveryByteAndItsReadyAnswerIsSuccess) {
  hook_printer(0xD0);  // not busy, acknowledge, selected: a driver swallowing the call
  rig_.write_file("NOTE.TXT", "ab\r\n");
  const auto outcome = rig_.run("run hook\nrun print note.txt\nprinter\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(hooked_bytes_, "ab\r\n");
  EXPECT_EQ(outcome.output.find("C:\\>"), 0u) << "nothing reached the port: " << outcome.output;
  EXPECT_NE(outcome.output.find("C:\\NOTE.TXT printed\n"), std::string::npos) << outcome.output;
}

struct PrinterErrorCase {
  uint8_t status;
  const char* reason;
};

// The base fixture already is a GoogleTest test, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class ShellPrintErrorTest : public ShellPrintTest,
                            public ::testing::WithParamInterface<PrinterErrorCase> {};

// The first byte is answered with an error, so "a" is the one byte sent: neither the rest of the
// file nor the second name is tried.
TEST_P(ShellPrintErrorTest, APrinterErrorStopsThePrintingWithTheReason) {
  hook_printer(GetParam().status);
  rig_.write_file("NOTE.TXT", "abc");
  const auto outcome = rig_.run("run hook\nrun print note.txt note.txt\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(hooked_bytes_, "a");
  // The blank line and the prompt right after the message show that the second note.txt brought no
  // message of its own.
  EXPECT_NE(outcome.output.find("C:\\>print note.txt note.txt\nC:\\NOTE.TXT not printed: " +
                                std::string(GetParam().reason) + "\n\nC:\\>"),
            std::string::npos)
      << outcome.output;
}

// Several bits can be set at once. 28h is 20h and 08h together, and the paper bit decides the
// reason; in 98h the not-busy and selected bits do not hide the error bit 08h.
INSTANTIATE_TEST_SUITE_P(StatusBits, ShellPrintErrorTest,
                         ::testing::Values(PrinterErrorCase{0x01, "the printer does not answer"},
                                           PrinterErrorCase{0x08, "printer I/O error"},
                                           PrinterErrorCase{0x28, "the printer is out of paper"},
                                           PrinterErrorCase{0x90 | 0x08, "printer I/O error"}),
                         [](const ::testing::TestParamInfo<PrinterErrorCase>& case_info) {
                           const auto& p = case_info.param;
                           return "Status" + testing_support::hex_case_name(p.status);
                         });

}  // namespace
