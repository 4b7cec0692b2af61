// The drive booted without --drive: the user's own drive, made once from the shipped one
// and never written over (a newer shipped program is announced once, the user's copy
// kept), and the scratch copy a script boots, gone with everything in it at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frontends/boot_drive.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened reads as an empty string,
// so where absence matters the tests ask fs::exists.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a file that is already there. The stream is a temporary, so the bytes are flushed and
// the file closed by the end of the statement, before a test looks at it.
void write_file(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string joined(const std::vector<std::string>& notices) {
  std::string all;
  for (const std::string& n : notices) all += n + "\n";
  return all;
}

// Builds a small shipped drive under a temporary root named after the process, so that test
// processes running side by side do not meet. The user's folder is not created here: a test that
// writes nothing into it sees a first start, and the others lay out the state they need first.
class BootDriveTest : public ::testing::Test {
 protected:
  BootDriveTest()
      : root_(fs::temp_directory_path() / ("tavrik_boot_drive_" + std::to_string(::getpid()))) {
    // A run that was killed may have left a tree under the same process number.
    fs::remove_all(root_);
    write_file(shipped() / "TVK.EXE", "driver v2");
    write_file(shipped() / "TVKCFG.EXE", "configurator v2");
    write_file(shipped() / "AUTOEXEC.BAT", "@ECHO OFF\r\nTVK\r\n");
    write_file(shipped() / "SUB" / "NOTE.TXT", "note");
  }
  // Uses the overloads that report through an error code, since an exception leaving a destructor
  // would end the whole test program.
  ~BootDriveTest() override {
    std::error_code ec;
    // One test takes write permission from SUB, and the files in a folder without it cannot be
    // removed by an ordinary user. For the other tests this changes nothing.
    fs::permissions(shipped() / "SUB", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  fs::path shipped() const { return root_ / "share" / "drive"; }
  // Holds two things side by side: the drive itself and "shipped", the record of the programs the
  // user was last told of.
  fs::path user_folder() const { return root_ / "data" / "tavrik"; }
  fs::path user_drive() const { return user_folder() / "drive"; }

  fs::path root_;
};

// Looks at the permission bit instead of trying to write, because root could write in spite of it.
bool owner_may_write(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

TEST_F(BootDriveTest, TheFirstStartMakesTheUsersDriveAsACopyAndSaysWhereOnce) {
  // An installed drive may be read-only; the user's copy must not be.
  fs::permissions(shipped() / "TVK.EXE", fs::perms::owner_write, fs::perm_options::remove);
  // A copy that gave the new SUB its read-only mode before filling it could not put NOTE.TXT
  // inside.
  fs::permissions(shipped() / "SUB", fs::perms::owner_write, fs::perm_options::remove);
  const frontends::UserDriveResult first = frontends::open_user_drive(user_folder(), shipped());
  ASSERT_TRUE(first.drive) << first.error;
  EXPECT_EQ(first.drive->folder, user_drive());
  // SUB/NOTE.TXT shows that the copy goes down into subfolders.
  for (const char* name : {"TVK.EXE", "TVKCFG.EXE", "AUTOEXEC.BAT", "SUB/NOTE.TXT"}) {
    EXPECT_EQ(read_file(user_drive() / name), read_file(shipped() / name)) << name;
  }
  EXPECT_TRUE(owner_may_write(user_drive() / "TVK.EXE"));
  EXPECT_TRUE(owner_may_write(user_drive() / "SUB"));
  ASSERT_EQ(first.drive->notices.size(), 1u) << joined(first.drive->notices);
  EXPECT_NE(first.drive->notices[0].find(user_drive().string()), std::string::npos)
      << first.drive->notices[0];
  EXPECT_NE(first.drive->notices[0].find("remove or rename"), std::string::npos);
  // Nothing half-made is left beside it.
  for (const auto& entry : fs::directory_iterator(user_folder())) {
    // Only the finished drive and the record of shipped programs may be there; a temporary name
    // left from the copying would fail here.
    EXPECT_TRUE(entry.path().filename() == "drive" || entry.path().filename() == "shipped")
        << entry.path();
  }

  // The same call again now finds the drive in place and has nothing new to say.
  const frontends::UserDriveResult second = frontends::open_user_drive(user_folder(), shipped());
  ASSERT_TRUE(second.drive) << second.error;
  EXPECT_TRUE(second.drive->notices.empty()) << joined(second.drive->notices);
}

// A user's drive as a start finds it; what each start says, and that the user's files
// stay as they were.
struct ExistingDriveCase {
  const char* name;
  std::optional<std::string> users_tvk;  // the user's TVK.EXE (none: deleted)
  std::optional<std::string> told_tvk;   // the shipped TVK.EXE last told of
  const char* tvk_notice;                // what the first start says of TVK.EXE, if anything
};

class ExistingDriveTest : public BootDriveTest,
                          public ::testing::WithParamInterface<ExistingDriveCase> {};

// The shipped driver is "driver v2" in every case. With a record, it is the record that is
// compared with it: a user's "driver v2 + settings" over a recorded "driver v2" is silent,
// although the files differ, while a recorded "driver v1" brings the notice. Without a record the
// user's own file is compared instead.
TEST_P(ExistingDriveTest, ANewerShippedProgramIsAnnouncedOnceAndNothingIsReplaced) {
  const ExistingDriveCase& c = GetParam();
  // Differs from the shipped AUTOEXEC.BAT on purpose: that must bring no notice, and the file must
  // keep its bytes.
  write_file(user_drive() / "AUTOEXEC.BAT", "@ECHO OFF\r\nTVK /C\r\nMYPROG\r\n");
  // The same bytes as the shipped and the recorded configurator, so that any notice can only be
  // about TVK.EXE.
  write_file(user_drive() / "TVKCFG.EXE", "configurator v2");
  write_file(user_folder() / "shipped" / "TVKCFG.EXE", "configurator v2");
  if (c.users_tvk) write_file(user_drive() / "TVK.EXE", *c.users_tvk);
  if (c.told_tvk) write_file(user_folder() / "shipped" / "TVK.EXE", *c.told_tvk);

  // The second start uses what the first one left on disk, so its silence shows that the first
  // recorded what it told.
  for (int start = 1; start <= 2; ++start) {
    const frontends::UserDriveResult opened = frontends::open_user_drive(user_folder(), shipped());
    ASSERT_TRUE(opened.drive) << opened.error;
    const bool told = start == 1 && c.tvk_notice != nullptr;
    ASSERT_EQ(opened.drive->notices.size(), told ? 1u : 0u) << "start " << start << ":\n"
                                                            << joined(opened.drive->notices);
    if (told) {
      const std::string& notice = opened.drive->notices[0];
      EXPECT_NE(notice.find(c.tvk_notice), std::string::npos) << notice;
      // How to take it: the shipped file and where it goes.
      EXPECT_NE(notice.find("cp '" + (shipped() / "TVK.EXE").string() + "' "), std::string::npos)
          << notice;
      // The closing quote is left out of the search, so the target may be the folder itself or a
      // file name in it.
      EXPECT_NE(notice.find(" '" + user_drive().string() + "/"), std::string::npos) << notice;
    }
    // A driver the user deleted must stay deleted, even when a newer one is announced.
    EXPECT_EQ(fs::exists(user_drive() / "TVK.EXE"), c.users_tvk.has_value());
    if (c.users_tvk) {
      EXPECT_EQ(read_file(user_drive() / "TVK.EXE"), *c.users_tvk);
    }
    EXPECT_EQ(read_file(user_drive() / "AUTOEXEC.BAT"), "@ECHO OFF\r\nTVK /C\r\nMYPROG\r\n");
    // The setup never makes SUB in the user's drive, so it could only come from a fresh copy of
    // the shipped one.
    EXPECT_FALSE(fs::exists(user_drive() / "SUB")) << "the shipped drive copied in again";
  }
}

// The rows pair the user's driver with the recorded one. A missing value means no such file: no
// record in the fourth and fifth rows, a deleted driver in the last.
INSTANTIATE_TEST_SUITE_P(
    Starts, ExistingDriveTest,
    ::testing::Values(ExistingDriveCase{"SettingsSavedIntoTheToldDriver", "driver v2 + settings",
                                        "driver v2", nullptr},
                      ExistingDriveCase{"NewerDriverOverSavedSettings", "driver v1 + settings",
                                        "driver v1", "a newer TVK.EXE is shipped"},
                      ExistingDriveCase{"NewerDriverOverAnUntouchedCopy", "driver v1", "driver v1",
                                        "a newer TVK.EXE is shipped"},
                      // A drive made before tavrik kept what it told of.
                      ExistingDriveCase{"NoRecordAndADifferentDriver", "driver v1", std::nullopt,
                                        "a newer TVK.EXE is shipped"},
                      ExistingDriveCase{"NoRecordAndTheShippedDriver", "driver v2", std::nullopt,
                                        nullptr},
                      ExistingDriveCase{"DriverDeletedByTheUser", std::nullopt, "driver v1",
                                        "does not have: TVK.EXE."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BootDriveTest, ANewerConfiguratorIsAnnouncedWithoutTheSettingsAdvice) {
  // The driver is the same in all three places, so the single notice has to be the configurator's.
  write_file(user_drive() / "TVK.EXE", "driver v2");
  write_file(user_drive() / "TVKCFG.EXE", "configurator v1");
  write_file(user_folder() / "shipped" / "TVK.EXE", "driver v2");
  write_file(user_folder() / "shipped" / "TVKCFG.EXE", "configurator v1");
  const frontends::UserDriveResult opened = frontends::open_user_drive(user_folder(), shipped());
  ASSERT_TRUE(opened.drive) << opened.error;
  ASSERT_EQ(opened.drive->notices.size(), 1u) << joined(opened.drive->notices);
  EXPECT_NE(opened.drive->notices[0].find("a newer TVKCFG.EXE is shipped"), std::string::npos);
  // The word must not occur anywhere in the notice; here finding nothing is the pass.
  EXPECT_EQ(opened.drive->notices[0].find("settings"), std::string::npos);
  EXPECT_EQ(read_file(user_drive() / "TVKCFG.EXE"), "configurator v1");
}

TEST_F(BootDriveTest, ProgramsNewToTheShippedDriveAreOfferedTogetherNotCopiedIn) {
  // Two programs and a text file are added to the shipped drive. No record is written, so the
  // programs count as new because the user's drive lacks them.
  write_file(shipped() / "EDIT.EXE", "editor v1");
  write_file(shipped() / "MEM.COM", "mem v1");
  write_file(shipped() / "README.TXT", "not a program");
  write_file(user_drive() / "TVK.EXE", "driver v2");
  write_file(user_drive() / "TVKCFG.EXE", "configurator v2");
  for (int start = 1; start <= 2; ++start) {
    const frontends::UserDriveResult opened = frontends::open_user_drive(user_folder(), shipped());
    ASSERT_TRUE(opened.drive) << opened.error;
    // Both programs share one notice at the first start, and the second start is silent though
    // they are still not in the user's drive.
    ASSERT_EQ(opened.drive->notices.size(), start == 1 ? 1u : 0u) << joined(opened.drive->notices);
    if (start == 1) {
      const std::string& notice = opened.drive->notices[0];
      // The full stop right after MEM.COM closes the list, so README.TXT cannot have been added
      // behind it.
      EXPECT_NE(notice.find("does not have: EDIT.EXE, MEM.COM."), std::string::npos) << notice;
      // One command has to take both files, each path in its own quotes, with the user's drive as
      // the last argument.
      EXPECT_NE(
          notice.find("cp '" + (shipped() / "EDIT.EXE").string() + "' '" +
                      (shipped() / "MEM.COM").string() + "' '" + user_drive().string() + "/'"),
          std::string::npos)
          << notice;
    }
    EXPECT_FALSE(fs::exists(user_drive() / "EDIT.EXE"));
    EXPECT_FALSE(fs::exists(user_drive() / "MEM.COM"));
  }
}

TEST_F(BootDriveTest, AnExistingDriveBootsWithoutAShippedOne) {
  write_file(user_drive() / "TVK.EXE", "driver v1");
  // No shipped drive is given, so there is nothing to compare with: the user's drive opens as it
  // is, without a notice.
  const frontends::UserDriveResult opened = frontends::open_user_drive(user_folder(), std::nullopt);
  ASSERT_TRUE(opened.drive) << opened.error;
  EXPECT_EQ(opened.drive->folder, user_drive());
  EXPECT_TRUE(opened.drive->notices.empty()) << joined(opened.drive->notices);
}

TEST_F(BootDriveTest, AUserDriveThatCannotBeMadeOrUsedIsRefusedWithTheReason) {
  const frontends::UserDriveResult nothing_shipped =
      frontends::open_user_drive(user_folder(), std::nullopt);
  EXPECT_FALSE(nothing_shipped.drive);
  // With neither a user's drive nor a shipped one, the message has to point to the option that
  // names a drive.
  EXPECT_NE(nothing_shipped.error.find("--drive"), std::string::npos) << nothing_shipped.error;
  // An empty folder left here would be taken for the user's drive at the next start.
  EXPECT_FALSE(fs::exists(user_drive()));

  // Has to come after the checks above, which need this path to be absent.
  write_file(user_drive(), "a file where the folder should be");
  const frontends::UserDriveResult not_folder =
      frontends::open_user_drive(user_folder(), shipped());
  EXPECT_FALSE(not_folder.drive);
  EXPECT_NE(not_folder.error.find("is not a folder"), std::string::npos) << not_folder.error;
  EXPECT_EQ(read_file(user_drive()), "a file where the folder should be");
}

TEST_F(BootDriveTest, TheScratchCopyIsTheShippedDriveAndGoesWithEverythingWrittenToIt) {
  fs::permissions(shipped() / "TVK.EXE", fs::perms::owner_write, fs::perm_options::remove);
  // A folder of its own for the copy, so that an empty parent at the end proves nothing was left
  // in it.
  const fs::path parent = root_ / "tmp";
  fs::create_directories(parent);
  // Declared outside the block, because the path is still needed after the owner of the folder is
  // gone.
  fs::path drive;
  {
    std::string error;
    std::optional<frontends::TemporaryDrive> scratch =
        frontends::TemporaryDrive::copy_of(shipped(), parent, error);
    ASSERT_TRUE(scratch) << error;
    drive = scratch->drive();
    // The shipped file lost its write permission above; a script must still be able to save over
    // the copy.
    EXPECT_TRUE(owner_may_write(drive / "TVK.EXE"));
    EXPECT_EQ(read_file(drive / "SUB" / "NOTE.TXT"), "note");
    EXPECT_EQ(read_file(drive / "TVK.EXE"), "driver v2");
    write_file(drive / "NEW.TXT", "made by a script");
    write_file(drive / "TVK.EXE", "saved by a script");
    // Moved into place, it stays until its last owner goes.
    std::optional<frontends::TemporaryDrive> moved = std::move(scratch);
    // Destroys the object that was moved from. It no longer owns the folder, so the folder must
    // survive this.
    scratch.reset();
    EXPECT_TRUE(fs::exists(drive / "NEW.TXT"));
  }
  // The end of the block destroyed the moved-to owner, and the new and the changed file went with
  // the folder.
  EXPECT_FALSE(fs::exists(drive));
  EXPECT_TRUE(fs::is_empty(parent));
  // What the script saved went to a real copy and not through a link to the shipped file.
  EXPECT_EQ(read_file(shipped() / "TVK.EXE"), "driver v2");
  EXPECT_FALSE(fs::exists(shipped() / "NEW.TXT"));
}

TEST_F(BootDriveTest, AScratchCopyThatCannotBeMadeLeavesNothing) {
  const fs::path parent = root_ / "tmp";
  fs::create_directories(parent);
  std::string error;
  // The source does not exist, so an empty result comes back and the reason goes into error, which
  // has to name the missing folder.
  EXPECT_FALSE(frontends::TemporaryDrive::copy_of(root_ / "no-such-drive", parent, error));
  EXPECT_NE(error.find("no-such-drive"), std::string::npos) << error;
  // A target folder made before the copying failed would still be in here.
  EXPECT_TRUE(fs::is_empty(parent));
}

}  // namespace
