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

// Opens the files named in the launch options against a real machine, then reads them back from
// disk or checks the message of a failed open. An open that succeeds returns no value, and one
// that fails returns the text to show. The fixture makes a scratch folder with a drive in it and
// removes both afterwards.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SessionFilesTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  SessionFilesTest()
      : folder_(fs::temp_directory_path() /
                ("tavrik_session_files_" + std::to_string(::getpid()))) {
    fs::create_directories(folder_ / "drive");
    options_.drive = folder_ / "drive";
  }
  ~SessionFilesTest() override { fs::remove_all(folder_); }
  fs::path folder_;
  frontends::LaunchOptions options_;
};

TEST_F(SessionFilesTest, TheUnmodelledLogGetsEachEntryOnceAsItIsMet) {
  options_.unmodelled_log = folder_ / "unmodelled.txt";
  // Old text is put in the log first, so that finding it empty after the open proves it was
  // cleared.
  std::ofstream(*options_.unmodelled_log) << "an earlier session\n";
  machine::Machine machine(frontends::machine_config(options_, machine::DateTime{}),
                           frontends::native_programs());
  // Declared after the machine, so it is destroyed before it.
  frontends::SessionFiles files;
  ASSERT_EQ(files.open(options_, machine), std::nullopt);
  EXPECT_EQ(read_file(*options_.unmodelled_log), "");  // emptied for this session
  machine.unmodelled().note("INT 21h AH=5Fh");
  machine.unmodelled().note("port 0278h");
  machine.unmodelled().note("INT 21h AH=5Fh");
  // The session is still open at this read, so each entry must reach the disk when it is noted,
  // not at close. The repeated note adds no second line.
  EXPECT_EQ(read_file(*options_.unmodelled_log), "INT 21h AH=5Fh\nport 0278h\n");
}

TEST_F(SessionFilesTest, AFileThatCannotBeWrittenIsNamed) {
  machine::Machine machine(frontends::machine_config(options_, machine::DateTime{}),
                           frontends::native_programs());
  frontends::LaunchOptions log_elsewhere = options_;
  // The parent folder is never created, which makes the open fail.
  log_elsewhere.unmodelled_log = folder_ / "no such folder" / "log.txt";
  frontends::SessionFiles log_files;
  EXPECT_EQ(log_files.open(log_elsewhere, machine),
            "cannot write " + log_elsewhere.unmodelled_log->string());
  // A fresh copy of the options leaves the bad log path behind, so the printer file alone can
  // cause this error.
  frontends::LaunchOptions printer_elsewhere = options_;
  printer_elsewhere.printer = folder_ / "no such folder" / "lpt1.txt";
  frontends::SessionFiles printer_files;
  auto error = printer_files.open(printer_elsewhere, machine);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(printer_elsewhere.printer->string()), std::string::npos) << *error;
}

}  // namespace
