// Where tavrik looks for its ready drive folder: beside the executable as the build
// leaves it, or where an installation puts it, and --version needing no folder at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontends/options.h"
#include "frontends/ready_drive.h"

namespace {

namespace fs = std::filesystem;

// One directory tree and the answer expected from it. The paths are relative to the test's root,
// and an empty `found` means that the search must come back with nothing.
struct LayoutCase {
  const char* name;
  std::vector<std::string> folders;  // made under the root
  std::string executable_dir;
  std::optional<std::string> found;
};

class ReadyDriveTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tavrik_ready_drive_" + std::string(GetParam().name) + "_" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A tree left behind by an interrupted run under the same name could hold a drive folder that
    // this layout must not have, so the root starts empty.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_P(ReadyDriveTest, FindsTheBuildOrTheInstalledFolder) {
  const LayoutCase& c = GetParam();
  for (const std::string& f : c.folders) fs::create_directories(root_ / f);
  // The second argument is taken relative to the executable's folder: from usr/bin,
  // ../share/tavrik/drive leads to usr/share/tavrik/drive.
  const auto found = frontends::ready_drive_near(root_ / c.executable_dir, "../share/tavrik/drive");
  if (!c.found) {
    EXPECT_FALSE(found) << found->string();
  } else {
    ASSERT_TRUE(found);
    // Paths compare element by element, so a result that still held "bin/.." would differ from the
    // expected one even though it names the same folder.
    EXPECT_EQ(*found, (root_ / *c.found).lexically_normal());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadyDriveTest,
    ::testing::Values(LayoutCase{"BuildFolder", {"build/drive"}, "build", "build/drive"},
                      LayoutCase{"Installed",
                                 {"usr/bin", "usr/share/tavrik/drive"},
                                 "usr/bin",
                                 "usr/share/tavrik/drive"},
                      LayoutCase{"BesideWinsOverInstalled",
                                 {"p/bin/drive", "p/share/tavrik/drive"},
                                 "p/bin",
                                 "p/bin/drive"},
                      LayoutCase{
                          "NeitherIsNothing", {"p/bin", "p/share/tavrik"}, "p/bin", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadyDriveOptionsTest, VersionNeedsNoDriveFolder) {
  // The folder does not exist, yet parsing must succeed because --version is given too.
  std::vector<std::string_view> args{"--version", "--drive", "/no/such/folder"};
  const frontends::ParsedOptions p = frontends::parse_options(args);
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_TRUE(p.options->version);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(frontends::version_text().rfind("tavrik ", 0), 0u) << frontends::version_text();
}

}  // namespace
