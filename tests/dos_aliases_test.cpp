// Host names DOS cannot hold, seen through short aliases: unique in their folder,
// stable while the machine runs, and as confined as every other name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Each test puts files under their host names straight into the drive's folder, then reaches them
// through DOS calls that use short aliases. It checks two sides: what DOS returns in AX and carry,
// and what the host folder holds afterwards, so a call that succeeds on the wrong file is noticed
// too.
class DosAliasesTest : public DosFixture {
 protected:
  // Hands back the registers of the create call, so callers can check carry or the error in AX. A
  // failed create returns early because AX then holds an error code, not a handle to write to and
  // close.
  Registers write_new(std::string_view name, std::string_view text) {
    Registers c = create_path(name);
    if (c.carry()) return c;
    write_handle(c.ax, std::vector<uint8_t>(text.begin(), text.end()));
    int21(0x3E00, c.ax);
    return c;
  }
};

TEST_F(DosAliasesTest, AliasesAreUniqueInTheFolderAndOpenTheirHostFile) {
  write_host_file("Long File Name 1.txt", "one");
  write_host_file("Long File Name 2.txt", "two");
  write_host_file("FOO.TXT", "upper");
  write_host_file("foo.txt", "lower twin");
  // FOO.TXT already fits DOS and keeps its name; foo.txt differs only in case, so it needs
  // FOO~1.TXT. "Long File Name 1.txt" loses its spaces, is cut to LONGFI and gets ~1.
  EXPECT_EQ(listing(), (Names{"FOO.TXT", "FOO~1.TXT", "LONGFI~1.TXT", "LONGFI~2.TXT"}));
  EXPECT_EQ(read_through("longfi~1.txt"), "one");
  EXPECT_EQ(read_through("LONGFI~2.TXT"), "two");
  EXPECT_EQ(read_through("FOO.TXT"), "upper");
  EXPECT_EQ(read_through("FOO~1.TXT"), "lower twin");
}

TEST_F(DosAliasesTest, AnAliasStaysWithItsFileAndIsNeverGivenToAnother) {
  write_host_file("Long File Name 1.txt", "one");
  write_host_file("Long File Name 2.txt", "two");
  // Listing before the removal gets both aliases handed out while both files exist.
  ASSERT_EQ(listing(), (Names{"LONGFI~1.TXT", "LONGFI~2.TXT"}));
  fs::remove(drive_ / "Long File Name 1.txt");
  write_host_file("Long File Name 0.txt", "zero");  // sorts first, but comes later
  // Number 1 stays retired after its file is gone, so the newcomer gets ~3.
  EXPECT_EQ(listing(), (Names{"LONGFI~2.TXT", "LONGFI~3.TXT"}));
  EXPECT_EQ(read_through("LONGFI~2.TXT"), "two");
  EXPECT_EQ(read_through("LONGFI~3.TXT"), "zero");
  EXPECT_EQ(read_through("LONGFI~1.TXT"), "error 2");
}

TEST_F(DosAliasesTest, LongFoldersAreEnteredThroughTheirAliases) {
  fs::create_directory(drive_ / "My Documents");
  write_host_file("My Documents/Report for May.doc", "report");
  put_string(0, "MYDOCU~1");
  // 3Bh changes the current folder, so the bare names below resolve inside the long-named one.
  ASSERT_FALSE(int21(0x3B00).carry());
  EXPECT_EQ(listing(), (Names{".", "..", "REPORT~1.DOC"}));
  EXPECT_EQ(read_through("REPORT~1.DOC"), "report");
  EXPECT_FALSE(write_new("NEW.TXT", "new").carry());
  // Read on the host side to prove the file landed in the existing folder.
  std::ifstream in(drive_ / "My Documents" / "NEW.TXT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
}

TEST_F(DosAliasesTest, CreatingOverAnExistingFileKeepsItsHostName) {
  write_host_file("notes.txt", "old");
  write_host_file("Long Notes.txt", "old long");
  EXPECT_FALSE(write_new("NOTES.TXT", "new").carry());
  EXPECT_FALSE(write_new("LONGNO~1.TXT", "new long").carry());
  Names host;
  for (const auto& e : fs::directory_iterator(drive_)) host.push_back(e.path().filename());
  // Directory iteration has no fixed order; in byte order 'L' sorts before 'n'.
  std::sort(host.begin(), host.end());
  EXPECT_EQ(host, (Names{"Long Notes.txt", "notes.txt"}));
  EXPECT_EQ(read_through("NOTES.TXT"), "new");
  EXPECT_EQ(read_through("LONGNO~1.TXT"), "new long");
}

TEST_F(DosAliasesTest, RenamingAnAliasedFileGivesItTheDosName) {
  write_host_file("Long File Name.txt", "x");
  put_string(0, "LONGFI~1.TXT");
  put_string(0x0200, "SHORT.TXT");
  Registers r;
  r.ax = 0x5600;
  // 56h takes the old name at DS:DX and the new one at ES:DI, so both segments must be set.
  r.ds = r.es = kDataSegment;
  r.di = 0x0200;
  ASSERT_FALSE(int21(r).carry());
  EXPECT_TRUE(fs::exists(drive_ / "SHORT.TXT"));
  EXPECT_FALSE(fs::exists(drive_ / "Long File Name.txt"));
}

TEST_F(DosAliasesTest, ReadOnlyHostFilesAreReadOnlyThroughTheirAliases) {
  write_host_file("Read Only File.txt", "keep");
  fs::permissions(drive_ / "Read Only File.txt", fs::perms(0444));
  put_string(0, "READON~1.TXT");
  // Read-only (01h) plus archive (20h).
  EXPECT_EQ(int21(0x4300).cx, 0x21);
  EXPECT_EQ(open_path("READON~1.TXT", 1).ax, 0x0005);
  EXPECT_EQ(create_path("READON~1.TXT").ax, 0x0005);
  put_string(0, "READON~1.TXT");
  // A POSIX host decides deletion by the folder's permissions, not the file's, so DOS itself has
  // to refuse here.
  EXPECT_EQ(int21(0x4100).ax, 0x0005);
  EXPECT_EQ(read_through("READON~1.TXT"), "keep");
}

// Links with long names lead nowhere outside either: the alias names an entry that
// exists and is inaccessible, and a linked folder outside is no path at all.
TEST_F(DosAliasesTest, ConfinementHoldsThroughAliases) {
  std::ofstream(root_ / "SECRET.TXT") << "secret";
  fs::create_directory(root_ / "OUTSIDE");
  fs::create_symlink(root_ / "SECRET.TXT", drive_ / "Link To Secret.txt");
  fs::create_symlink(root_ / "PLANTED.TXT", drive_ / "Dangling Link.txt");
  fs::create_symlink(root_ / "OUTSIDE", drive_ / "Outside Folder");
  fs::create_symlink("../SECRET.TXT", drive_ / "Relative Link.txt");
  EXPECT_EQ(listing(), Names{});
  for (const char* alias : {"LINKTO~1.TXT", "DANGLI~1.TXT", "RELATI~1.TXT"}) {
    EXPECT_EQ(open_path(alias, 0).ax, 0x0005) << alias;
    EXPECT_EQ(write_new(alias, "x").ax, 0x0005) << alias;
    put_string(0, alias);
    // 5Bh creates only new files; even so the answer is access denied (5), not file exists (50h).
    EXPECT_EQ(int21(0x5B00).ax, 0x0005) << alias;
  }
  // A linked folder outside gives path not found (3), unlike the linked files' 5.
  EXPECT_EQ(write_new("OUTSID~1\\NEW.TXT", "x").ax, 0x0003);
  put_string(0, "OUTSID~1");
  EXPECT_EQ(int21(0x3B00).ax, 0x0003);
  // A create that followed the dangling link would have made this file outside the drive.
  EXPECT_FALSE(fs::exists(root_ / "PLANTED.TXT"));
  EXPECT_FALSE(fs::exists(root_ / "OUTSIDE" / "NEW.TXT"));
  std::ifstream in(root_ / "SECRET.TXT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
}

}  // namespace
