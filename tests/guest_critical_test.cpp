// A guest program's own INT 24h handler (tests/programs/crit24.com.asm) is called when
// drive C: fails a write of file data, with the disk's registers, and its answer is
// what DOS does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "machine/dos/dos.h"
#include "support/headless_rig.h"

namespace {

using testing_support::HeadlessRig;

std::string guest_program(const char* name) {
  std::ifstream in(std::string(TAVRIK_GUEST_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GuestAnswerCase {
  const char* name;
  const char* answer;
  bool write_protected;
  uint32_t not_ready;        // accesses, once the program is loaded
  const char* handler_line;  // what the handler was given
  const char* result;        // what the program showed after the write, if it went on
  const char* file;          // DATA.TXT afterwards
};

void PrintTo(const GuestAnswerCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr const char* kWriteProtected = "INT 24h AH=3F AL=02 DI=0000 device attributes 0000";
// Four bytes over the file's first four: DOS reads the sector before it writes it.
constexpr const char* kNotReady = "INT 24h AH=3E AL=02 DI=0002 device attributes 0000";

const GuestAnswerCase kGuestAnswers[] = {
    {"fail_write_protected", "f", true, 0, kWriteProtected,
     "write CF=1 AX=0053\nextended error 0013\n", "old!"},
    // An ignored error leaves 59h telling it, as the last error DOS met.
    {"ignore_write_protected", "i", true, 0, kWriteProtected,
     "write CF=0 AX=0004\nextended error 0013\n", "old!"},
    {"retry_not_ready", "r", false, 1, kNotReady, "write CF=0 AX=0004\nextended error 0015\n",
     "data"},
    {"abort_not_ready", "a", false, 3, kNotReady, "", "old!"},
};

class GuestCriticalTest : public ::testing::TestWithParam<GuestAnswerCase> {};

TEST_P(GuestCriticalTest, TheProgramsHandlerIsCalledAndItsAnswerFollowed) {
  const GuestAnswerCase& c = GetParam();
  HeadlessRig rig;
  rig.write_file("CRIT24.COM", guest_program("CRIT24.COM"));
  rig.write_file("DATA.TXT", "old!");
  rig.prepare = [&c](machine::Machine& m) {
    machine::DriveFaults faults;
    faults.write_protected = c.write_protected;
    faults.ready_accesses = 1;  // the program's one sector
    faults.not_ready_accesses = c.not_ready;
    m.dos().drive().set_faults(faults);
  };
  auto outcome = rig.run(std::string("run crit24 ") + c.answer + "\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  const std::string run_line = std::string("C:\\>crit24 ") + c.answer + "\n";
  const std::string shown = run_line + c.handler_line + "\n" + c.result + "\nC:\\>";
  EXPECT_NE(outcome.output.find(shown), std::string::npos) << outcome.output;
  std::ifstream data(rig.drive / "DATA.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(data), {}), c.file);
}

INSTANTIATE_TEST_SUITE_P(Answers, GuestCriticalTest, ::testing::ValuesIn(kGuestAnswers),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace

// The shell's own file work meets DOS's question as COMMAND's does; an abort stops the
// command and the shell goes on at its prompt.
TEST(ShellCriticalTest, TheShellAsksAndAnAbortEndsItsCommand) {
  HeadlessRig rig;
  rig.write_file("DATA.TXT", "old!");
  rig.prepare = [](machine::Machine& m) {
    machine::DriveFaults faults;
    faults.write_protected = true;
    m.dos().drive().set_faults(faults);
  };
  auto outcome = rig.run("run copy data.txt new.txt\ntype a\nidle\nrun echo on\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_NE(outcome.output.find("C:\\>copy data.txt new.txt\n\n"
                                "Write protect error writing drive C\n"
                                "Abort, Retry, Fail?a\n\n"
                                "File creation error - C:\\NEW.TXT\n"
                                "        0 file(s) copied\n\n"
                                "C:\\>echo on\n"),
            std::string::npos)
      << outcome.output;
  EXPECT_FALSE(std::filesystem::exists(rig.drive / "NEW.TXT"));
}
