// The files a session writes, opened alike by every front-end: the log of what the
// machine does not model gets each entry as it is met, and a file that cannot be
// written is named in the message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontends/native_programs.h"
#include "frontends/session_files.h"

namespace {

namespace fs = std::filesystem;

// Opens a SessionFiles for a real Machine, makes the machine log or print, and reads back what
// reached the disk. The reading happens while the session is still open, so text held in a buffer
// until closing would fail these tests. open returns nothing on success and a message otherwise,
// and must come before the machine produces output. Files are read in binary, so line endings are
// compared as they were written.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SessionFilesTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder. The drive has to exist before a machine is built from options_.
  SessionFilesTest()
      : folder_(fs::temp_directory_path() /
                ("tavrik_session_files_" + std::to_string(::getpid()))) {
    fs::create_directories(folder_ / "drive");
    options_.drive = folder_ / "drive";
  }
  // Runs after the test body's own machine and files are gone, so nothing there still holds a file
  // in the folder.
  ~SessionFilesTest() override { fs::remove_all(folder_); }
  fs::path folder_;
  frontends::LaunchOptions options_;
};

TEST_F(SessionFilesTest, TheUnmodelledLogGetsEachEntryOnceAsItIsMet) {
  options_.unmodelled_log = folder_ / "unmodelled.txt";
  // Old text is put there first, so that the empty read after open proves the log was truncated
  // and not appended to.
  std::ofstream(*options_.unmodelled_log) << "an earlier session\n";
  machine::Machine machine(frontends::machine_config(options_, machine::DateTime{}),
                           frontends::native_programs());
  frontends::SessionFiles files;
  ASSERT_EQ(files.open(options_, machine), std::nullopt);
  EXPECT_EQ(read_file(*options_.unmodelled_log), "");  // emptied for this session
  machine.unmodelled().note("INT 21h AH=5Fh");
  machine.unmodelled().note("port 0278h");
  // Repeats the first entry on purpose: three notes must leave two lines, in the order first met.
  machine.unmodelled().note("INT 21h AH=5Fh");
  EXPECT_EQ(read_file(*options_.unmodelled_log), "INT 21h AH=5Fh\nport 0278h\n");
}

TEST_F(SessionFilesTest, AFileThatCannotBeWrittenIsNamed) {
  machine::Machine machine(frontends::machine_config(options_, machine::DateTime{}),
                           frontends::native_programs());
  // Each bad path goes into its own copy of the options, so the error can only come from that one
  // file.
  frontends::LaunchOptions log_elsewhere = options_;
  log_elsewhere.unmodelled_log = folder_ / "no such folder" / "log.txt";
  frontends::SessionFiles log_files;
  EXPECT_EQ(log_files.open(log_elsewhere, machine),
            "cannot write " + log_elsewhere.unmodelled_log->string());
  frontends::LaunchOptions printer_elsewhere = options_;
  printer_elsewhere.printer = folder_ / "no such folder" / "lpt1.txt";
  frontends::SessionFiles printer_files;
  // The missing folder is reported at open, before a byte is printed; a path the user gave does
  // not get its folder made, unlike the default printer file.
  auto error = printer_files.open(printer_elsewhere, machine);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(printer_elsewhere.printer->string()), std::string::npos) << *error;
}

// Without --printer the window and the terminal print into a file of the user's folder:
// made, folder and all, only when the first byte comes, and said once; --printer wins.
TEST_F(SessionFilesTest, TheDefaultPrinterFileIsMadeAtTheFirstByteAndNamedOnce) {
  struct Case {
    const char* name;
    bool printer_option;
  };
  for (const Case& c : {Case{"default", false}, Case{"--printer given", true}}) {
    const fs::path fallback = folder_ / "user" / "tavrik" / "printer.txt";
    frontends::LaunchOptions options = options_;
    if (c.printer_option) options.printer = folder_ / "chosen.txt";
    machine::Machine machine(frontends::machine_config(options, machine::DateTime{}),
                             frontends::native_programs());
    frontends::SessionFiles files;
    ASSERT_EQ(files.open(options, machine, fallback), std::nullopt) << c.name;
    // Looks for the folder and not just the file, since open must leave no trace of the fallback
    // before something is printed.
    EXPECT_FALSE(fs::exists(fallback.parent_path())) << c.name;
    EXPECT_EQ(files.take_printer_notice(), std::nullopt) << c.name;
    // The bytes are A, CR and LF, and the file must hold "A\n": the CR LF pair ends up as a single
    // line feed.
    for (const uint8_t byte : {0x41, 0x0D, 0x0A}) {
      // The data byte has to be on the port before the strobe. Bit 0 of the control port is the
      // strobe: 0x0D sets it, 0x0C clears it, and one such pulse prints one byte.
      machine.printer().port_out(machine::Printer::kBasePort, byte);
      machine.printer().port_out(machine::Printer::kBasePort + 2, 0x0D);  // strobe
      machine.printer().port_out(machine::Printer::kBasePort + 2, 0x0C);
    }
    const fs::path written = c.printer_option ? *options.printer : fallback;
    EXPECT_EQ(read_file(written), "A\n") << c.name;
    if (c.printer_option) {
      EXPECT_FALSE(fs::exists(fallback)) << c.name;
      EXPECT_EQ(files.take_printer_notice(), std::nullopt) << c.name;
    } else {
      EXPECT_EQ(files.take_printer_notice(),
                "printed to " + fallback.string() + " (--printer FILE chooses)");
      EXPECT_EQ(files.take_printer_notice(), std::nullopt) << "said twice";
    }
    // The first case creates this folder, and the second begins by checking that it is absent.
    fs::remove_all(folder_ / "user");
  }
}

}  // namespace
