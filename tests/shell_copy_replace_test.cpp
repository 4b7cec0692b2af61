// The shell's copy over an existing file: the new copy goes to a helper name and takes
// the destination's place only when it reads back whole, whatever DOS's critical-error
// prompt was answered and however full the disk is; otherwise the old file stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "machine/dos/dos.h"
#include "support/headless_rig.h"

namespace {

using testing_support::HeadlessRig;

namespace fs = std::filesystem;

struct ReplaceCase {
  const char* name;
  std::optional<uint64_t> write_fault_after;
  std::optional<uint64_t> free_bytes;
  const char* answers;  // typed at DOS's prompts
  const char* message;  // what copy says of the destination
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
  *os << c.name;
}

class ShellCopyReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ShellCopyReplaceTest, TheOldFileStaysUnlessTheNewOneIsWhole) {
  const ReplaceCase& c = GetParam();
  HeadlessRig rig;
  const std::string old_bytes(2000, 'o');
  rig.write_file("SRC.BIN", std::string(3000, 's'));
  rig.write_file("DEST.BIN", old_bytes);
  rig.prepare = [&c](machine::Machine& m) {
    machine::DriveFaults faults;
    faults.write_fault_after = c.write_fault_after;
    faults.free_bytes = c.free_bytes;
    m.dos().drive().set_faults(faults);
  };
  std::string script = "run copy /b src.bin dest.bin\n";
  if (*c.answers) script += std::string("type ") + c.answers + "\nidle\n";
  script += "screen\n";
  auto outcome = rig.run(script);
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_NE(
      outcome.output.find(std::string(c.message) + " - C:\\DEST.BIN\n        0 file(s) copied"),
      std::string::npos)
      << outcome.output;
  std::ifstream in(rig.drive / "DEST.BIN", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old_bytes);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(rig.drive)) ++files;
  EXPECT_EQ(files, 2u) << "no helper file is left";
}

INSTANTIATE_TEST_SUITE_P(Failures, ShellCopyReplaceTest,
                         ::testing::Values(ReplaceCase{"WriteFaultIgnored", 1024, std::nullopt,
                                                       "iiiiii", "Write failure"},
                                           ReplaceCase{"DiskFull", std::nullopt, 2500, "",
                                                       "Insufficient disk space"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
