// A file replaced through DOS keeps its host name and permission bits: a program that
// saves by writing a helper file and renaming it over the old one (or by deleting the
// old one first) leaves `tvk.exe` as `tvk.exe` with its mode, as writing over it does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;

namespace fs = std::filesystem;

enum class Step { kWriteHelper, kRenameOldAway, kRenameHelperIn, kDeleteOld, kCreateNew, kDelete };

struct ReplaceCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
  *os << c.name;
}

class DosReplaceNameFixture : public DosFixture {
 protected:
  DosReplaceNameFixture() {
    write_host_file("tvk.exe", "old image");
    ::chmod((drive_ / "tvk.exe").c_str(), 0640);
  }
  void write_file(std::string_view name) {
    Registers c = create_path(name);
    ASSERT_FALSE(c.carry()) << name;
    write_handle(c.ax, {'n', 'e', 'w'});
    int21(0x3E00, c.ax);
  }
  void remove(std::string_view name) {
    put_string(0, name);
    EXPECT_FALSE(int21(0x4100).carry()) << name;
  }
  std::set<std::string> host_names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(drive_)) names.insert(e.path().filename().string());
    return names;
  }
};

class DosReplaceNameTest : public DosReplaceNameFixture,
                           public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(DosReplaceNameTest, TheNewFileTakesTheOldHostNameAndMode) {
  for (Step step : GetParam().steps) {
    switch (step) {
      case Step::kWriteHelper:
        write_file("TVK.$N0");
        break;
      case Step::kRenameOldAway:
        EXPECT_FALSE(rename_path("TVK.EXE", "TVK.$O0").carry());
        break;
      case Step::kRenameHelperIn:
        EXPECT_FALSE(rename_path("TVK.$N0", "TVK.EXE").carry());
        break;
      case Step::kDeleteOld:
        remove("TVK.$O0");
        break;
      case Step::kCreateNew:
        write_file("TVK.EXE");
        break;
      case Step::kDelete:
        remove("TVK.EXE");
        break;
    }
  }
  EXPECT_EQ(host_names(), std::set<std::string>{"tvk.exe"});
  std::vector<uint8_t> bytes = read_host_file("tvk.exe");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  struct stat st {};
  ASSERT_EQ(::stat((drive_ / "tvk.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

INSTANTIATE_TEST_SUITE_P(
    Replaces, DosReplaceNameTest,
    ::testing::Values(ReplaceCase{"HelperRenamedOverTheOld",
                                  {Step::kWriteHelper, Step::kRenameOldAway, Step::kRenameHelperIn,
                                   Step::kDeleteOld}},
                      ReplaceCase{"OldDeletedThenHelperRenamedIn",
                                  {Step::kWriteHelper, Step::kDelete, Step::kRenameHelperIn}},
                      ReplaceCase{"OldDeletedThenCreatedAgain", {Step::kDelete, Step::kCreateNew}}),
    [](const auto& test) { return std::string(test.param.name); });

// A name whose file left it keeps nothing for a file of another name.
TEST_F(DosReplaceNameFixture, AnotherNameKeepsItsOwnHostNameAndMode) {
  remove("TVK.EXE");
  write_file("OTHER.EXE");
  EXPECT_EQ(host_names(), std::set<std::string>{"OTHER.EXE"});
}

}  // namespace
