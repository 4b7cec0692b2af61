// Drive C: stays inside its host folder: no "..", no absolute host path and no symbolic
// link reaches anything outside; each such name is "path not found".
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

class DosDriveTest : public DosFixture {
 protected:
  DosDriveTest() {
    // root_ holds the drive folder and, beside it, what no DOS name may reach.
    std::ofstream(root_ / "SECRET.TXT") << "secret";
    fs::create_directory(root_ / "OUTSIDE");
    std::ofstream(root_ / "OUTSIDE" / "FILE.TXT") << "outside";
    fs::create_directories(drive_ / "SUB");
    write_host_file("INSIDE.TXT", "inside");
    fs::create_symlink(root_ / "SECRET.TXT", drive_ / "LINK.TXT");
    fs::create_symlink(root_ / "OUTSIDE", drive_ / "LINKDIR");
    fs::create_symlink(drive_ / "INSIDE.TXT", drive_ / "SUB" / "GOOD.TXT");
  }
};

TEST_F(DosDriveTest, NamesLeadingOutsideAreRefusedAsPathNotFound) {
  const std::string absolute = (root_ / "SECRET.TXT").string();
  for (const std::string& name :
       {std::string("..\\SECRET.TXT"), std::string("C:\\..\\SECRET.TXT"),
        std::string("SUB\\..\\..\\SECRET.TXT"), std::string("../OUTSIDE/FILE.TXT"), absolute,
        std::string("LINK.TXT"), std::string("LINKDIR\\FILE.TXT"), std::string("D:\\X.TXT")}) {
    Registers open = open_path(name, 0);
    EXPECT_TRUE(open.carry()) << name;
    EXPECT_EQ(open.ax, 0x0003) << "open " << name;
    EXPECT_EQ(int21(0x4300, 0, 0, 0).ax, 0x0003) << "attributes " << name;
    EXPECT_EQ(int21(0x4100, 0, 0, 0).ax, 0x0003) << "delete " << name;
    EXPECT_EQ(create_path(name).ax, 0x0003) << "create " << name;
    EXPECT_EQ(int21(0x4E00, 0, 0x0037, 0).ax, 0x0003) << "find first " << name;
  }
  EXPECT_EQ(create_path("LINKDIR\\NEW.TXT").ax, 0x0003);
  EXPECT_FALSE(fs::exists(root_ / "OUTSIDE" / "NEW.TXT"));
  std::ifstream secret(root_ / "SECRET.TXT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "secret");
}

TEST_F(DosDriveTest, LinksThatStayInsideWorkAndDotsWithinTheDriveResolve) {
  for (const char* name :
       {"SUB\\GOOD.TXT", "SUB\\..\\INSIDE.TXT", ".\\SUB\\.\\GOOD.TXT", "/sub/../inside.txt"}) {
    Registers open = open_path(name, 0);
    ASSERT_FALSE(open.carry()) << name;
    Registers r = read_handle(open.ax, 10);
    ASSERT_EQ(r.ax, 6) << name;
    std::vector<uint8_t> bytes = get_bytes(0x1000, 6);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "inside") << name;
    int21(0x3E00, open.ax);
  }
}

TEST_F(DosDriveTest, LinksOutsideAreNotListed) {
  put_string(0, "*.*");
  int21(0x1A00, 0, 0, 0x0800);
  std::vector<std::string> names;
  for (Registers r = int21(0x4E00, 0, 0x0010, 0); !r.carry(); r = int21(0x4F00)) {
    names.emplace_back(reinterpret_cast<const char*>(get_bytes(0x0800 + 0x1E, 13).data()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"INSIDE.TXT", "SUB"}));
}

TEST_F(DosDriveTest, ChangingDirectoryStaysInsideToo) {
  put_string(0, "SUB");
  EXPECT_FALSE(int21(0x3B00).carry());
  EXPECT_FALSE(open_path("GOOD.TXT", 0).carry());
  put_string(0, "..\\..");
  EXPECT_EQ(int21(0x3B00).ax, 0x0003);
  put_string(0, "C:\\LINKDIR");
  EXPECT_EQ(int21(0x3B00).ax, 0x0003);
  Registers r;
  r.ax = 0x4700;
  r.ds = kDataSegment;
  r.si = 0x0400;
  EXPECT_FALSE(int21(r).carry());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(get_bytes(0x0400, 8).data())), "SUB");
}

}  // namespace
