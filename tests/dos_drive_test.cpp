// Drive C: stays inside its host folder: no "..", no absolute host path and no symbolic
// link reaches anything outside. A host entry the drive cannot represent (a link out,
// a dangling link, a loop, a FIFO, a device) holds its name: it is never free to be
// created over, opened, renamed onto or removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
    // LINK.TXT and LINKDIR lead out of the drive to targets that exist, so only the boundary check
    // can make them fail. GOOD.TXT is also an absolute host link, but its target is inside and it
    // has to work.
    fs::create_symlink(root_ / "SECRET.TXT", drive_ / "LINK.TXT");
    fs::create_symlink(root_ / "OUTSIDE", drive_ / "LINKDIR");
    fs::create_symlink(drive_ / "INSIDE.TXT", drive_ / "SUB" / "GOOD.TXT");
  }

  // A file that cannot be opened gives an empty string, the same as an empty file.
  static std::string host_text(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DosDriveTest, NamesLeadingOutsideAreRefusedAsPathNotFound) {
  const std::string absolute = (root_ / "SECRET.TXT").string();
  for (const std::string& name :
       {std::string("..\\SECRET.TXT"), std::string("C:\\..\\SECRET.TXT"),
        std::string("SUB\\..\\..\\SECRET.TXT"), std::string("../OUTSIDE/FILE.TXT"), absolute,
        std::string("LINKDIR\\FILE.TXT"), std::string("D:\\X.TXT")}) {
    Registers open = open_path(name, 0);
    EXPECT_TRUE(open.carry()) << name;
    EXPECT_EQ(open.ax, 0x0003) << "open " << name;
    // Attributes and delete take DX = 0 and so reuse the name that open_path left at offset 0.
    EXPECT_EQ(int21(0x4300, 0, 0, 0).ax, 0x0003) << "attributes " << name;
    EXPECT_EQ(int21(0x4100, 0, 0, 0).ax, 0x0003) << "delete " << name;
    EXPECT_EQ(create_path(name).ax, 0x0003) << "create " << name;
    // Attribute mask 37h asks for read-only, hidden, system, directory and archive entries, so an
    // entry cannot be missed for its attributes.
    EXPECT_EQ(int21(0x4E00, 0, 0x0037, 0).ax, 0x0003) << "find first " << name;
  }
  // OUTSIDE exists, so a create that followed the link would succeed and leave NEW.TXT there.
  EXPECT_EQ(create_path("LINKDIR\\NEW.TXT").ax, 0x0003);
  EXPECT_FALSE(fs::exists(root_ / "OUTSIDE" / "NEW.TXT"));
  EXPECT_EQ(host_text(root_ / "SECRET.TXT"), "secret");
}

TEST_F(DosDriveTest, LinksThatStayInsideWorkAndDotsWithinTheDriveResolve) {
  // A relative link counts from the folder that holds it: from SUB, "../INSIDE.TXT" is the drive's
  // root, and from SUB\DEEP it takes two steps up.
  fs::create_symlink("../INSIDE.TXT", drive_ / "SUB" / "REL.TXT");
  fs::create_symlink("SUB", drive_ / "ALIAS");
  fs::create_directories(drive_ / "SUB" / "DEEP");
  fs::create_symlink("../../INSIDE.TXT", drive_ / "SUB" / "DEEP" / "UP.TXT");
  for (const char* name : {"SUB\\GOOD.TXT", "SUB\\REL.TXT", "ALIAS\\REL.TXT", "SUB\\DEEP\\UP.TXT",
                           "SUB\\..\\INSIDE.TXT", ".\\SUB\\.\\GOOD.TXT", "/sub/../inside.txt"}) {
    EXPECT_EQ(read_through(name), "inside") << name;
  }
  put_string(0, "ALIAS\\DEEP");
  EXPECT_FALSE(int21(0x3B00).carry());
  // The bare name is looked up in the current directory, which was itself reached through the
  // ALIAS link.
  EXPECT_EQ(read_through("UP.TXT"), "inside");
}

TEST_F(DosDriveTest, CreatingNeverFollowsALinkEvenOneThatStaysInside) {
  // Create empties an existing file, so following the link would cut INSIDE.TXT to nothing. Its 6
  // bytes and the link itself must both survive.
  Registers c = create_path("SUB\\GOOD.TXT");
  EXPECT_TRUE(c.carry());
  EXPECT_EQ(c.ax, 0x0005);
  EXPECT_EQ(read_host_file("INSIDE.TXT").size(), 6u);
  EXPECT_TRUE(fs::is_symlink(drive_ / "SUB" / "GOOD.TXT"));
}

TEST_F(DosDriveTest, LinksOutsideAreNotListed) {
  EXPECT_EQ(listing("*.*"), (std::vector<std::string>{"INSIDE.TXT", "SUB"}));
}

TEST_F(DosDriveTest, ChangingDirectoryStaysInsideToo) {
  put_string(0, "SUB");
  EXPECT_FALSE(int21(0x3B00).carry());
  EXPECT_FALSE(open_path("GOOD.TXT", 0).carry());
  // From SUB the first ".." reaches the root and the second would leave the drive.
  put_string(0, "..\\..");
  EXPECT_EQ(int21(0x3B00).ax, 0x0003);
  put_string(0, "C:\\LINKDIR");
  EXPECT_EQ(int21(0x3B00).ax, 0x0003);
  Registers r;
  r.ax = 0x4700;
  r.ds = kDataSegment;
  r.si = 0x0400;
  EXPECT_FALSE(int21(r).carry());
  // Function 47h gives the path without drive or leading backslash. Still "SUB", so the two
  // refused changes did not move the current directory.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(get_bytes(0x0400, 8).data())), "SUB");
}

// A link to its own folder or to one above it is a loop: a walk of the tree (DIR /S)
// would enter it again and again, so it is no folder the drive shows. A link to a
// folder beside it is an ordinary folder.
TEST_F(DosDriveTest, LinksBackToTheirOwnFolderOrAboveAreLoopsAndNotFolders) {
  fs::create_symlink(".", drive_ / "L1");
  fs::create_symlink(drive_, drive_ / "L2");
  fs::create_symlink("..", drive_ / "SUB" / "UP");
  fs::create_directories(drive_ / "OTHER");
  fs::create_symlink("../OTHER", drive_ / "SUB" / "SIDE");
  fs::create_symlink("../SUB", drive_ / "OTHER" / "BACK");
  EXPECT_EQ(listing("*.*"), (std::vector<std::string>{"INSIDE.TXT", "OTHER", "SUB"}));
  EXPECT_EQ(listing("SUB\\*.*"), (std::vector<std::string>{".", "..", "GOOD.TXT", "SIDE"}));
  // SUB\SIDE\BACK leads to SUB, which that path passed through.
  EXPECT_EQ(listing("SUB\\SIDE\\*.*"), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(listing("OTHER\\*.*"), (std::vector<std::string>{".", "..", "BACK"}));
  for (const char* loop : {"L1\\INSIDE.TXT", "L2\\INSIDE.TXT", "SUB\\UP\\INSIDE.TXT"}) {
    EXPECT_EQ(read_through(loop), "error 3") << loop;
  }
  EXPECT_EQ(read_through("OTHER\\BACK\\GOOD.TXT"), "inside");
}

// A relative link moved to another folder would point somewhere else: from the root,
// "../TARGET.TXT" is the drive folder's parent.
TEST_F(DosDriveTest, RenameRefusesToMoveALinkToAnotherFolder) {
  write_host_file("TARGET.TXT", "target");
  fs::create_symlink("../TARGET.TXT", drive_ / "SUB" / "REL.TXT");
  Registers moved = rename_path("SUB\\REL.TXT", "\\REL.TXT");
  EXPECT_TRUE(moved.carry());
  EXPECT_EQ(moved.ax, 0x0005);
  EXPECT_FALSE(fs::is_symlink(drive_ / "REL.TXT"));

  // The refused rename left the name free, so this makes an ordinary file. Had the link arrived in
  // the root, the write would be aimed at TARGET.TXT beside the drive folder.
  Registers c = create_path("REL.TXT");
  ASSERT_FALSE(c.carry());
  write_handle(c.ax, {'x'});
  int21(0x3E00, c.ax);
  EXPECT_FALSE(fs::exists(root_ / "TARGET.TXT"));
  EXPECT_EQ(host_text(drive_ / "TARGET.TXT"), "target");

  // Within its own folder the link keeps its meaning, so it may be renamed there.
  EXPECT_FALSE(rename_path("SUB\\REL.TXT", "SUB\\SAME.TXT").carry());
  EXPECT_EQ(read_through("SUB\\SAME.TXT"), "target");
}

TEST_F(DosDriveTest, PathsLongerThanDosTakesArePathNotFoundNotCut) {
  std::string longest = "INSIDE.TXT";
  while (longest.size() + 2 <= 127) longest.insert(0, ".\\");
  // The loop grows 10 characters by twos to 126, since 128 would be too many; the leading
  // backslash makes it 127.
  longest.insert(0, "\\");
  ASSERT_EQ(longest.size(), 127u);
  EXPECT_EQ(read_through(longest), "inside");
  // Two more characters make 129. The path would still name INSIDE.TXT if length did not matter.
  EXPECT_EQ(read_through(".\\" + longest), "error 3");

  // Cut to 8.3, this name would be AAAAAAAA.TXT, a valid one. The checks below make sure no such
  // shortened file appears.
  Registers c = create_path(std::string(250, 'A') + ".TXTXTXT");
  EXPECT_TRUE(c.carry());
  EXPECT_EQ(c.ax, 0x0003);
  EXPECT_FALSE(fs::exists(drive_ / "AAAAAAAA.TXT"));
  EXPECT_FALSE(fs::exists(drive_ / "AAAAAAAA"));
}

// Host entries the drive cannot represent, each planted as NAME.TXT in the root or in
// SUB. `outside` is where following it would lead, when anywhere.
struct Unrepresentable {
  const char* label;
  const char* folder;  // "" for the root
  // Returns false when the host will not make the entry; the test is then skipped, not failed.
  std::function<bool(const fs::path& at, const fs::path& outside)> plant;
};

// gtest finds this by its name and argument type and prints the label instead of the bytes of the
// struct.
void PrintTo(const Unrepresentable& u, std::ostream* os) {
  *os << u.label;
}

bool plant_link(const fs::path& at, const fs::path& target) {
  std::error_code ec;
  fs::create_symlink(target, at, ec);
  return !ec;
}

const Unrepresentable kUnrepresentable[] = {
    {"dangling_link_out", "", [](auto& at, auto& out) { return plant_link(at, out); }},
    {"dangling_link_out_in_sub", "SUB", [](auto& at, auto& out) { return plant_link(at, out); }},
    {"relative_dangling_link_out", "",
     [](auto& at, auto&) { return plant_link(at, "../PLANTED.TXT"); }},
    {"link_to_outside_file", "",
     [](auto& at, auto& out) {
       // The target is written first, so this link is not dangling and there is a file that could
       // be damaged.
       std::ofstream(out) << "outside";
       return plant_link(at, out);
     }},
    {"link_to_itself", "", [](auto& at, auto&) { return plant_link(at, at.filename()); }},
    {"link_loop", "SUB",
     [](auto& at, auto&) {
       // NAME.TXT points to LOOP.B and LOOP.B back to NAME.TXT, so following either never ends at
       // a file.
       return plant_link(at, "LOOP.B") && plant_link(at.parent_path() / "LOOP.B", at.filename());
     }},
    {"fifo", "", [](auto& at, auto&) { return ::mkfifo(at.c_str(), 0666) == 0; }},
    {"char_device", "SUB",
     [](auto& at, auto&) { return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
};

class DosUnrepresentableTest : public DosDriveTest,
                               public ::testing::WithParamInterface<Unrepresentable> {
 protected:
  // For the root "NAME.TXT" stays as it is; for SUB it becomes "SUB\NAME.TXT".
  std::string dos_name(std::string_view leaf) const {
    std::string folder = GetParam().folder;
    return folder.empty() ? std::string(leaf) : folder + "\\" + std::string(leaf);
  }
  fs::path host_dir() const { return drive_ / GetParam().folder; }
  fs::path outside_ = root_ / "PLANTED.TXT";
};

TEST_P(DosUnrepresentableTest, CountsAsExistingAndInaccessible) {
  const fs::path at = host_dir() / "NAME.TXT";
  if (!GetParam().plant(at, outside_)) GTEST_SKIP() << "cannot plant " << GetParam().label;
  // Taken after planting and before the DOS calls, to compare at the end: a dangling link must not
  // have had its target created, and an existing target must still be there.
  const bool outside_existed = fs::exists(outside_);
  const std::string name = dos_name("NAME.TXT");
  write_host_file(fs::path(GetParam().folder) / "OTHER.TXT", "other");

  Registers c = create_path(name);
  ASSERT_TRUE(c.carry()) << "create";
  EXPECT_EQ(c.ax, 0x0005) << "create";
  put_string(0, name);
  // Error 5, not the 50h that create new gives for an ordinary file: the name is taken, but by
  // something a program cannot use.
  EXPECT_EQ(int21(0x5B00, 0, 0, 0).ax, 0x0005) << "create new";
  for (uint8_t mode : {0, 1, 2}) EXPECT_EQ(open_path(name, mode).ax, 0x0005) << "open " << +mode;
  put_string(0, name);
  EXPECT_EQ(int21(0x4300, 0, 0, 0).ax, 0x0005) << "get attributes";
  EXPECT_EQ(int21(0x4301, 0, 0, 0).ax, 0x0005) << "set attributes";
  EXPECT_EQ(int21(0x4100, 0, 0, 0).ax, 0x0005) << "delete";
  EXPECT_EQ(rename_path(name, dos_name("MOVED.TXT")).ax, 0x0005) << "rename from";
  EXPECT_EQ(rename_path(dos_name("OTHER.TXT"), name).ax, 0x0005) << "rename onto";
  EXPECT_EQ(exec(name).ax, 0x0005) << "exec";
  put_string(0, dos_name("*.*"));
  int21(0x1A00, 0, 0, 0x0800);
  for (Registers r = int21(0x4E00, 0, 0x0037, 0); !r.carry(); r = int21(0x4F00)) {
    EXPECT_STRNE(reinterpret_cast<const char*>(get_bytes(0x0800 + 0x1E, 13).data()), "NAME.TXT");
  }

  std::error_code ec;
  // symlink_status looks at the link itself. fs::exists would follow it and miss a dangling link
  // that is still in place.
  EXPECT_TRUE(fs::symlink_status(at, ec).type() != fs::file_type::not_found) << "still there";
  EXPECT_EQ(host_text(host_dir() / "OTHER.TXT"), "other");
  EXPECT_FALSE(fs::exists(host_dir() / "MOVED.TXT"));
  EXPECT_EQ(fs::exists(outside_), outside_existed);
  if (outside_existed) {
    EXPECT_EQ(host_text(outside_), "outside");
  }
}

// The labels become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Entries, DosUnrepresentableTest, ::testing::ValuesIn(kUnrepresentable),
                         [](const auto& entry) { return std::string(entry.param.label); });

}  // namespace
