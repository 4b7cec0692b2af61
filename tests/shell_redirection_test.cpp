// The shell with programs: their standard handles redirected and piped, their exit code
// for IF ERRORLEVEL, a Ctrl-C that ends one inside a batch file, and files that DOS
// refuses to change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "machine/dos/dos.h"
#include "support/headless_rig.h"

namespace {

using testing_support::HeadlessRig;

// dos_write and dos_read_all share this one buffer, so text read from DOS has to be copied out
// before the next call uses it.
constexpr uint16_t kBuffer = 0x200;  // in the child's own segment

// The command tail without the blanks around it (a redirection leaves some behind).
std::string tail_of(platform::Cpu& cpu) {
  std::string tail;
  // DOS starts a .COM program with DS on its program prefix, where the byte at 80h counts the tail
  // and the text begins at 81h. The count does not include the closing carriage return.
  const uint8_t count = cpu.read8(cpu.ds, 0x80);
  for (uint8_t i = 0; i < count; ++i)
    tail.push_back(static_cast<char>(cpu.read8(cpu.ds, 0x81 + i)));
  const std::size_t first = tail.find_first_not_of(' ');
  // A tail of nothing but blanks has no first character, and substr would throw on npos.
  if (first == std::string::npos) return "";
  // For "tool say two >> out.txt" the program gets blanks on both sides of "say two" and this
  // leaves the bare words, so the comparisons in the fixture can be exact.
  return tail.substr(first, tail.find_last_not_of(' ') - first + 1);
}

// Function 40h writes CX bytes from DS:DX to the handle in BX. The text has to be put into the
// emulated memory first, since DOS can't see the C++ string.
void dos_write(platform::Cpu& cpu, uint16_t handle, std::string_view text) {
  const uint16_t psp = cpu.ds;
  cpu.write_block(
      psp, kBuffer,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  cpu.ax = 0x4000;
  cpu.bx = handle;
  cpu.cx = static_cast<uint16_t>(text.size());
  cpu.dx = kBuffer;
  cpu.interrupt(0x21);
  // Puts DS back on the program's own segment, on which the next helper call depends.
  cpu.ds = psp;
}

// Function 3Fh returns in AX how many bytes it read, and 0 means the end of the file. "from a
// file\r\n" takes one round of 13 bytes and one of 0; longer input comes in pieces of up to 64.
std::string dos_read_all(platform::Cpu& cpu, uint16_t handle) {
  const uint16_t psp = cpu.ds;
  std::string text;
  for (;;) {
    cpu.ax = 0x3F00;
    cpu.bx = handle;
    cpu.cx = 64;
    cpu.dx = kBuffer;
    cpu.interrupt(0x21);
    cpu.ds = psp;
    // An error ends the loop like the end of the file does, and what was read so far is returned.
    if (cpu.carry() || cpu.ax == 0) return text;
    for (uint16_t i = 0; i < cpu.ax; ++i)
      text.push_back(static_cast<char>(cpu.read8(psp, kBuffer + i)));
  }
}

void exit_with(platform::Cpu& cpu, uint8_t code) {
  // 4Ch in the high byte is the DOS call to end a program, and the low byte is the exit code that
  // IF ERRORLEVEL tests.
  cpu.ax = static_cast<uint16_t>(0x4C00 | code);
  cpu.interrupt(0x21);
}

// TOOL.COM: "say TEXT" writes TEXT; "upper" copies standard input in capitals;
// "exit N" ends with code N; "key" reads a key through DOS, which checks for Ctrl-C.
class ShellRedirectionTest : public ::testing::Test {
 protected:
  ShellRedirectionTest() {
    rig_.program.set(0, [](platform::Cpu& cpu) {
      const std::string tail = tail_of(cpu);
      // The program just writes to handle 1. Whether that is the screen, a file or a pipe was
      // settled by the shell before the start.
      if (tail.starts_with("say ")) dos_write(cpu, 1, tail.substr(4));
      if (tail == "upper") {
        std::string text = dos_read_all(cpu, 0);
        // toupper is undefined for negative values, so the byte is made unsigned first.
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        dos_write(cpu, 1, text);
      }
      if (tail.starts_with("exit "))
        exit_with(cpu, static_cast<uint8_t>(std::stoi(tail.substr(5))));
      if (tail == "key") {
        // Function 01h waits for a key on standard input, which holds the program there until the
        // test presses Ctrl-C.
        cpu.ax = 0x0100;
        cpu.interrupt(0x21);
      }
      exit_with(cpu, 0);
    });
    rig_.write_child("TOOL.COM");
  }

  // Opened in binary mode so that CR LF can be compared byte for byte. A file that doesn't exist
  // gives an empty string, the same as an empty file.
  std::string file(const std::string& name) {
    std::ifstream in(rig_.drive / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Looks for the .$$$ extension in the top directory of the drive, so tests can show that piping
  // and copying clean up after themselves.
  std::vector<std::string> temporary_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rig_.drive)) {
      if (entry.path().extension() == ".$$$") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  HeadlessRig rig_;
};

TEST_F(ShellRedirectionTest, ProgramsWriteToAndReadFromFiles) {
  rig_.write_file("IN.TXT", "from a file\r\n");
  // The tool adds no line end, so the appended file reads "onetwo". The last command has no
  // redirection and must reach the screen again, which shows that the earlier ones don't stick.
  auto outcome = rig_.run(
      "run tool say one>out.txt\n"
      "run tool say two >> out.txt\n"
      "run tool upper < in.txt > up.txt\n"
      "run tool say back on the screen\n"
      "screen\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_EQ(file("OUT.TXT"), "onetwo");
  EXPECT_EQ(file("UP.TXT"), "FROM A FILE\r\n");
  EXPECT_NE(outcome.output.find("C:\\>tool say back on the screen\nback on the screen"),
            std::string::npos)
      << outcome.output;
}

TEST_F(ShellRedirectionTest, APipeFeedsTheNextProgramAndLeavesNoFileBehind) {
  // Takes a name of the kind used for pipe files. The shell must neither write its data into this
  // file nor delete it when the pipeline ends.
  rig_.write_file("PIPE0001.$$$", "a file of the user's");
  auto outcome = rig_.run("run tool say piped | tool upper | tool upper > out.txt\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_EQ(file("OUT.TXT"), "PIPED");
  EXPECT_EQ(file("PIPE0001.$$$"), "a file of the user's");
  EXPECT_EQ(temporary_files(), std::vector<std::string>{"PIPE0001.$$$"});
}

TEST_F(ShellRedirectionTest, ErrorlevelIsTheExitCodeOfTheLastProgram) {
  // IF ERRORLEVEL n holds when the code is n or more. With code 3 the test for 3 passes, the one
  // for 4 fails and the negated one passes; the program ending with 0 then resets the code, so the
  // last echo stays silent.
  rig_.write_file("LEVEL.BAT",
                  "@echo off\r\ntool exit 3\r\nif errorlevel 3 echo three or more\r\n"
                  "if errorlevel 4 echo four or more\r\nif not errorlevel 4 echo below four\r\n"
                  "tool exit 0\r\nif errorlevel 1 echo still set\r\n");
  auto outcome = rig_.run("run level\nscreen\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  // The prompt follows directly after "below four" and a blank line, which rules out both "four or
  // more" and "still set".
  EXPECT_NE(outcome.output.find("C:\\>level\nthree or more\nbelow four\n\nC:\\>"),
            std::string::npos)
      << outcome.output;
}

TEST_F(ShellRedirectionTest, CtrlCEndingAProgramAsksWhetherToEndTheBatch) {
  rig_.write_file("WAIT.BAT", "@echo off\r\ntool key\r\necho after the program\r\n");
  // Ctrl-C goes to the program while it waits for its key, and the "y" then answers the question
  // of the shell. The idle steps separate the two, so that the answer isn't typed ahead of the
  // question.
  auto outcome = rig_.run("run wait\ntap lctrl c\nidle\ntype y\nidle\nscreen\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_NE(outcome.output.find("^C\nTerminate batch job (Y/N)? y\n\nC:\\>"), std::string::npos)
      << outcome.output;
  // The command after the interrupted program must not run once the batch is ended.
  EXPECT_EQ(outcome.output.find("after the program"), std::string::npos) << outcome.output;
}

TEST_F(ShellRedirectionTest, ReadOnlyFilesAreNeitherDeletedNorReplaced) {
  rig_.write_file("KEEP.TXT", "kept");
  rig_.write_file("NEW.TXT", "new");
  ::chmod((rig_.drive / "KEEP.TXT").c_str(), 0444);
  auto outcome =
      rig_.run("run del keep.txt\nrun copy new.txt keep.txt\nrun ren keep.txt x.txt\nscreen\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_EQ(file("KEEP.TXT"), "kept");
  EXPECT_NE(outcome.output.find("del keep.txt\nAccess denied - C:\\KEEP.TXT"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("Access denied - C:\\KEEP.TXT\n        0 file(s) copied"),
            std::string::npos)
      << outcome.output;
  EXPECT_TRUE(temporary_files().empty());
}

// The new text is much shorter than the old one, so a copy that wrote over the beginning without
// cutting the rest would show here.
TEST_F(ShellRedirectionTest, CopyReplacesAnExistingFileWhole) {
  rig_.write_file("OLD.TXT", "an old and longer text");
  rig_.write_file("NEW.TXT", "new");
  auto outcome = rig_.run("run copy new.txt old.txt\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_EQ(file("OLD.TXT"), "new");
  EXPECT_TRUE(temporary_files().empty());
}

TEST_F(ShellRedirectionTest, AFullDiskIsReportedAndLeavesNoHalfFile) {
  rig_.write_file("BIG.TXT", std::string(2000, 'b'));
  rig_.write_file("OLD.TXT", "old");
  // Leaves 100 bytes free for a file of 2000, so the disk fills up in the middle of the data.
  rig_.prepare = [](machine::Machine& m) {
    machine::DriveFaults faults;
    faults.free_bytes = 100;
    m.dos().drive().set_faults(faults);
  };
  // Three targets are tried on the full disk: a new file, an existing one and a redirected output.
  auto outcome = rig_.run(
      "run copy big.txt new.txt\nrun copy big.txt old.txt\nrun type big.txt > out.txt\n"
      "screen\n");
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_NE(outcome.output.find("Insufficient disk space - C:\\NEW.TXT\n        0 file(s) copied"),
            std::string::npos)
      << outcome.output;
  // The failed copy leaves no partial file, and below, the existing target keeps its old text, so
  // a replacement that fails does not cost the user the file.
  EXPECT_FALSE(std::filesystem::exists(rig_.drive / "NEW.TXT"));
  EXPECT_EQ(file("OLD.TXT"), "old");
  EXPECT_TRUE(temporary_files().empty());
  // Output sent to a file by redirection reports a write failure, not the disk space message of
  // COPY.
  EXPECT_NE(outcome.output.find("type big.txt > out.txt\nWrite failure - C:\\OUT.TXT"),
            std::string::npos)
      << outcome.output;
}

}  // namespace
