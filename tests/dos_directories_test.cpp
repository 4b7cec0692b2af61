// Making, removing and changing directories, and the current directory every path
// service starts from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;

namespace fs = std::filesystem;

// Each test starts in the root of C: with a small tree: SUB holds the empty-or-not cases, and a
// FILE.TXT in the root stands for paths that name a file.
class DosDirectoriesTest : public DosFixture {
 protected:
  DosDirectoriesTest() {
    fs::create_directories(drive_ / "SUB" / "DEEP");
    write_host_file("SUB/FULL/FILE.TXT", "x");
    write_host_file("FILE.TXT", "root");
    write_host_file("SUB/DEEP/HERE.TXT", "here");
  }
  // Puts the path at offset 0 of the data segment and passes DX=0 to point at it. Each call
  // overwrites the path before it.
  Registers on_path(uint16_t ax, std::string_view path) {
    put_string(0, path);
    return int21(ax, 0, 0, 0);
  }
  // Asks 47h for the current directory; 0 means the default drive, 1 is A: and 3 is C:. The answer
  // has no drive letter or leading backslash, so the root is an empty string.
  std::string current(uint8_t drive = 0) {
    Registers r;
    r.ax = 0x4700;
    r.dx = drive;
    r.ds = kDataSegment;
    r.si = 0x0400;
    // Filled with a non-zero byte first, so text or a terminator left by an earlier call cannot
    // pass for this answer.
    put_bytes(0x0400, std::vector<uint8_t>(64, 0xAA));
    Registers out = int21(r);
    // The error becomes part of the string, in decimal, so callers can compare it like a path:
    // 0Fh, invalid drive, gives "error 15".
    if (out.carry()) return "error " + std::to_string(out.ax);
    return reinterpret_cast<const char*>(get_bytes(0x0400, 64).data());
  }
};

struct DirectoryCase {
  const char* label;
  uint16_t function;  // AX
  const char* path;
  uint16_t error;  // 0 for success
};

// Makes a failing case print its label instead of the raw bytes of the struct.
void PrintTo(const DirectoryCase& c, std::ostream* os) {
  *os << c.label;
}

class DosDirectoryErrors : public DosDirectoriesTest,
                           public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DosDirectoryErrors, GiveTheDosError) {
  // Decides what the relative paths of the table mean: DEEP and FULL are found in SUB, and ".."
  // leads to the root.
  ASSERT_FALSE(on_path(0x3B00, "SUB").carry());  // SUB is the current directory
  const DirectoryCase& c = GetParam();
  Registers r = on_path(c.function, c.path);
  EXPECT_EQ(r.carry(), c.error != 0);
  if (c.error != 0) {
    EXPECT_EQ(r.ax, c.error);
  }
}

// 03h is path not found, 05h access denied and 10h an attempt to remove the current directory. The
// root gives 10h even though SUB is current, and a wildcard in a new name counts as a bad path.
const DirectoryCase kDirectoryCases[] = {
    {"make_new", 0x3900, "NEW", 0},
    {"make_existing_folder", 0x3900, "DEEP", 0x05},
    {"make_over_a_file", 0x3900, "\\FILE.TXT", 0x05},
    {"make_in_a_missing_folder", 0x3900, "NONE\\NEW", 0x03},
    {"make_the_root", 0x3900, "\\", 0x05},
    {"make_wildcard", 0x3900, "N?W", 0x03},
    {"remove_non_empty", 0x3A00, "FULL", 0x05},
    {"remove_current", 0x3A00, "C:\\SUB", 0x10},
    {"remove_missing", 0x3A00, "NONE", 0x03},
    {"remove_a_file", 0x3A00, "\\FILE.TXT", 0x03},
    {"remove_the_root", 0x3A00, "\\", 0x10},
    {"change_to_a_file", 0x3B00, "\\FILE.TXT", 0x03},
    {"change_to_missing", 0x3B00, "NONE", 0x03},
    {"change_up", 0x3B00, "..", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, DosDirectoryErrors, ::testing::ValuesIn(kDirectoryCases),
                         [](const auto& entry) { return std::string(entry.param.label); });

TEST_F(DosDirectoriesTest, MadeFolderIsUsableAndRemovedWhenEmpty) {
  ASSERT_FALSE(on_path(0x3900, "C:\\SUB\\MADE").carry());
  EXPECT_TRUE(fs::is_directory(drive_ / "SUB" / "MADE"));
  Registers c = create_path("SUB\\MADE\\IN.TXT");
  ASSERT_FALSE(c.carry());
  // Closed before the delete below, because DOS refuses to delete an open file.
  int21(0x3E00, c.ax);
  // Fails only because IN.TXT is still there; the same call succeeds once the file is deleted.
  EXPECT_EQ(on_path(0x3A00, "SUB\\MADE").ax, 0x0005);
  ASSERT_FALSE(on_path(0x4100, "SUB\\MADE\\IN.TXT").carry());
  EXPECT_FALSE(on_path(0x3A00, "SUB\\MADE").carry());
  EXPECT_FALSE(fs::exists(drive_ / "SUB" / "MADE"));
}

TEST_F(DosDirectoriesTest, AFolderHoldingWhatDosCannotSeeIsNotEmpty) {
  fs::create_directory(drive_ / "PIPE");
  // An ASSERT, since without the pipe the folder would really be empty and its removal would be
  // right.
  ASSERT_EQ(::mkfifo((drive_ / "PIPE" / "P").c_str(), 0666), 0);
  EXPECT_EQ(on_path(0x3A00, "PIPE").ax, 0x0005);
  EXPECT_TRUE(fs::exists(drive_ / "PIPE"));
}

TEST_F(DosDirectoriesTest, EveryPathServiceStartsFromTheCurrentDirectory) {
  EXPECT_EQ(current(), "");
  // Typed in lower case, but DOS reports the directory in upper case.
  ASSERT_FALSE(on_path(0x3B00, "sub\\deep").carry());
  EXPECT_EQ(current(), "SUB\\DEEP");
  EXPECT_EQ(current(3), "SUB\\DEEP");
  EXPECT_EQ(current(1), "error 15");  // A: is no drive here

  Registers open = open_path("HERE.TXT", 0);
  ASSERT_FALSE(open.carry());
  int21(0x3E00, open.ax);
  // A drive letter without a backslash is still relative, to the current directory of that drive.
  EXPECT_FALSE(open_path("C:HERE.TXT", 0).carry());
  EXPECT_FALSE(open_path("..\\..\\FILE.TXT", 0).carry());
  EXPECT_FALSE(on_path(0x4300, "HERE.TXT").carry());
  ASSERT_FALSE(on_path(0x3900, "LOCAL").carry());
  EXPECT_TRUE(fs::is_directory(drive_ / "SUB" / "DEEP" / "LOCAL"));
  write_child("SUB/DEEP/CHILD.COM");
  // The child does nothing: the point is that exec finds CHILD.COM by its bare name.
  program_.set(testing_support::kChildEntryRoutine, [](platform::Cpu&) {});
  EXPECT_FALSE(exec("CHILD.COM").carry());

  put_string(0, "*.TXT");
  // Moves the disk transfer area away from the path at offset 0, because find-first writes its
  // result there.
  int21(0x1A00, 0, 0, 0x0800);
  ASSERT_FALSE(int21(0x4E00, 0, 0, 0).carry());
  // The name found lies at 1Eh of that area and takes 13 bytes: eight, a dot, three and the
  // terminator. HERE.TXT is the only match in DEEP.
  EXPECT_STREQ(reinterpret_cast<const char*>(get_bytes(0x0800 + 0x1E, 13).data()), "HERE.TXT");
}

TEST_F(DosDirectoriesTest, DirectoryPathsStayWithinWhatDosCanHold) {
  // Seven levels of eight characters make 62 characters with their backslashes.
  std::string path;
  for (int level = 0; level < 7; ++level) {
    // Kept without a leading backslash, the form 47h reports, so it can be compared directly; the
    // calls add the backslash themselves.
    path += (level ? "\\" : "") + std::string("ABCDEFG") + static_cast<char>('0' + level);
    ASSERT_FALSE(on_path(0x3900, "\\" + path).carry()) << path;
  }
  ASSERT_FALSE(on_path(0x3B00, "\\" + path).carry());
  EXPECT_EQ(current(), path);
  // The 64-byte buffer of 47h holds 63 characters and a terminator. A backslash and one letter
  // after the 62 already make 64, so even the shortest name is refused.
  for (const char* leaf : {"A", "ABCDEFGH"}) {  // 64 and 71 characters
    Registers r = on_path(0x3900, leaf);
    EXPECT_TRUE(r.carry()) << leaf;
    EXPECT_EQ(r.ax, 0x0003) << leaf;
  }
}

TEST_F(DosDirectoriesTest, TrueNameGivesTheFullDosName) {
  ASSERT_FALSE(on_path(0x3B00, "sub").carry());
  struct Case {
    const char* path;
    const char* full;  // nullptr: the error
    uint16_t error;
  };
  for (const Case& c : {Case{"deep\\here.txt", "C:\\SUB\\DEEP\\HERE.TXT", 0},
                        Case{"..\\file.txt", "C:\\FILE.TXT", 0},
                        Case{"\\sub\\*.t?t", "C:\\SUB\\????????.T?T", 0}, Case{"c:\\", "C:\\", 0},
                        Case{"con", "C:/CON", 0}, Case{"nowhere\\x.txt", nullptr, 0x0003}}) {
    put_string(0, c.path);
    Registers r;
    r.ax = 0x6000;
    // 60h reads the name from DS:SI and writes the result to ES:DI, here two offsets in the same
    // segment.
    r.ds = r.es = kDataSegment;
    r.si = 0;
    r.di = 0x0400;
    Registers out = int21(r);
    if (!c.full) {
      EXPECT_TRUE(out.carry()) << c.path;
      EXPECT_EQ(out.ax, c.error) << c.path;
      // The result buffer is not looked at after an error, since it may still hold the previous
      // case's name.
      continue;
    }
    ASSERT_FALSE(out.carry()) << c.path << " error " << out.ax;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(get_bytes(0x0400, 128).data())), c.full)
        << c.path;
  }
}

}  // namespace
