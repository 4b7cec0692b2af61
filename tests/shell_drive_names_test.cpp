// The shell on drive C:'s names and attributes: a copy to a Cyrillic name (from a batch
// file, as the code page's bytes) makes a host file named in UTF-8, and dir shows a file
// the host keeps hidden only when asked for hidden files.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/headless_rig.h"

namespace {

using testing_support::HeadlessRig;

namespace fs = std::filesystem;

TEST(ShellDriveNamesTest, CopyToACyrillicNameMakesAUtf8HostFile) {
  HeadlessRig rig;
  rig.write_file("PISMO.TXT", "letter");
  // copy pismo.txt писмо2.txt
  rig.write_file("C.BAT",
                 "copy pismo.txt \xaf\xa8\xb1\xac\xae"
                 "2.txt\r\n");
  auto outcome = rig.run("run c\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_NE(outcome.output.find("1 file(s) copied"), std::string::npos) << outcome.output;
  std::ifstream in(rig.drive / "ПИСМО2.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "letter");
}

TEST(ShellDriveNamesTest, DirShowsAHiddenFileOnlyWhenAskedFor) {
  HeadlessRig rig;
  rig.write_file("SHOWN.TXT", "a");
  rig.write_file("HIDDEN.TXT", "b");
  const char value[] = "0x22";
  ASSERT_EQ(
      ::setxattr((rig.drive / "HIDDEN.TXT").c_str(), "user.DOSATTRIB", value, sizeof value, 0), 0);
  auto outcome = rig.run("run dir /b\nrun dir /a:h /b\nscreen\n");
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_NE(outcome.output.find("C:\\>dir /b\nSHOWN.TXT\n\nC:\\>dir /a:h /b\nHIDDEN.TXT\n"),
            std::string::npos)
      << outcome.output;
}

}  // namespace
