// The shell's walks of a folder tree on drive C: (DIR /S) end where host links lead
// back to a folder the walk stands in: such a link is a loop, not a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/headless_rig.h"

namespace {

using testing_support::HeadlessRig;

namespace fs = std::filesystem;

TEST(ShellTreeTest, DirectoryWalkEndsWithLinksBackToTheFolderItself) {
  HeadlessRig rig;
  fs::create_directories(rig.drive / "SUB");
  rig.write_file("SUB/A.TXT", "a");
  fs::create_symlink(".", rig.drive / "L1");
  fs::create_symlink(".", rig.drive / "L2");
  fs::create_symlink("..", rig.drive / "SUB" / "UP");
  auto outcome = rig.run("run dir /s /b\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  ASSERT_FALSE(outcome.result.faulted) << outcome.result.fault_message;
  EXPECT_NE(outcome.output.find("C:\\>dir /s /b\nC:\\SUB\nC:\\SUB\\A.TXT\n\nC:\\>"),
            std::string::npos)
      << outcome.output;
}

}  // namespace
