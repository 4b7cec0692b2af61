// Find first / find next: wildcards, attribute filtering and the DTA layout.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "machine/dos/dos_clock.h"
#include "machine/dos/dos_layout.h"
#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;

namespace fs = std::filesystem;

// Offset in kDataSegment. Patterns go in at offset 0 and the second DTA at 0x0900, so the 43-byte
// find records stay clear of both.
constexpr uint16_t kDta = 0x0800;

// One small tree serves all the tests, and the expected lists name its entries in full, so a file
// added here changes the lists of the patterns it matches. The constructor points DOS at kDta,
// which is where dta() reads.
class DosSearchTest : public DosFixture {
 protected:
  DosSearchTest() {
    write_host_file("ALPHA.TXT", "12345");
    write_host_file("beta.txt", "1");
    write_host_file("GAMMA.DAT", "");
    write_host_file("NOEXT", "");
    write_host_file("not-an-8.3-name.text", "");
    fs::create_directories(drive_ / "DIR" / "INNER");
    write_host_file("DIR/IN.TXT", "x");
    int21(0x1A00, 0, 0, kDta);
  }
  machine::FindData dta() {
    return machine::load_struct<machine::FindData>(memory(), machine::linear(kDataSegment, kDta));
  }
  // Collects names by a find first and then find nexts until carry is set. Find next is given no
  // pattern and goes on with the search of the current DTA, so the DTA must stay put during the
  // loop. The last AX has to be 12h even when nothing matched; a bad path would end with 3 and
  // fail here.
  std::vector<std::string> search(std::string_view pattern, uint16_t attributes) {
    put_string(0, pattern);
    std::vector<std::string> names;
    Registers r = int21(0x4E00, 0, attributes, 0);
    for (; !r.carry(); r = int21(0x4F00)) names.emplace_back(dta().name);
    EXPECT_EQ(r.ax, 0x0012) << pattern;
    return names;
  }
};

TEST_F(DosSearchTest, WildcardsAndAttributesSelectEntriesAsDosDoes) {
  using Names = std::vector<std::string>;
  // The long host name shows through its alias.
  EXPECT_EQ(search("*.*", 0),
            (Names{"ALPHA.TXT", "BETA.TXT", "GAMMA.DAT", "NOEXT", "NOT-AN~1.TEX"}));
  EXPECT_EQ(search("*.*", 0x10),
            (Names{"ALPHA.TXT", "BETA.TXT", "DIR", "GAMMA.DAT", "NOEXT", "NOT-AN~1.TEX"}));
  EXPECT_EQ(search("C:\\*.TXT", 0), (Names{"ALPHA.TXT", "BETA.TXT"}));
  // '?' also matches the blanks that pad a shorter name.
  EXPECT_EQ(search("?????.*", 0), (Names{"ALPHA.TXT", "BETA.TXT", "GAMMA.DAT", "NOEXT"}));
  // BETA has four letters and fits; ALPHA, GAMMA and NOEXT need a fifth.
  EXPECT_EQ(search("????.*", 0), (Names{"BETA.TXT"}));
  EXPECT_EQ(search("*", 0), (Names{"NOEXT"}));  // "*" leaves the extension blank
  EXPECT_EQ(search("beta.txt", 0), (Names{"BETA.TXT"}));
  // The dot entries count as directories, so they need bit 10h; the listing of the root above has
  // none.
  EXPECT_EQ(search("DIR\\*.*", 0x10), (Names{".", "..", "IN.TXT", "INNER"}));
  EXPECT_EQ(search("DIR\\*.*", 0), (Names{"IN.TXT"}));
  EXPECT_EQ(search("*.*", 0x08), Names{});  // no volume label
  EXPECT_EQ(search("*.XYZ", 0x37), Names{});
}

TEST_F(DosSearchTest, DtaHoldsAttributeTimeDateSizeAndName) {
  // With no write bit on the host, the read-only bit joins the archive bit: 20h + 01h = 21h.
  fs::permissions(drive_ / "ALPHA.TXT", fs::perms(0444));
  struct timespec times[2] = {{0, 0}, {0, 0}};
  times[0].tv_sec = times[1].tv_sec = 1798000000;  // a fixed host time
  ::utimensat(AT_FDCWD, (drive_ / "ALPHA.TXT").c_str(), times, 0);
  put_string(0, "ALPHA.TXT");
  ASSERT_FALSE(int21(0x4E00, 0, 0, 0).carry());
  machine::FindData d = dta();
  EXPECT_EQ(d.attributes, 0x21);  // archive, read-only
  EXPECT_EQ(testing_support::value(d.size), 5u);
  uint32_t packed = machine::packed_host_time(1798000000);
  EXPECT_EQ(testing_support::value(d.date), packed >> 16);
  EXPECT_EQ(testing_support::value(d.time), packed & 0xFFFF);
  EXPECT_STREQ(d.name, "ALPHA.TXT");
  put_string(0, "DIR");
  ASSERT_FALSE(int21(0x4E00, 0, 0x10, 0).carry());
  EXPECT_EQ(dta().attributes, 0x10);
}

TEST_F(DosSearchTest, TwoSearchesRunSideBySideInTheirOwnDtas) {
  put_string(0, "*.TXT");
  ASSERT_FALSE(int21(0x4E00, 0, 0, 0).carry());
  int21(0x1A00, 0, 0, 0x0900);
  put_string(0, "DIR\\*.*");
  ASSERT_FALSE(int21(0x4E00, 0, 0, 0).carry());
  int21(0x1A00, 0, 0, kDta);
  // The pattern at offset 0 now reads DIR\*.*, so BETA.TXT can only come from the search begun
  // with the first DTA.
  ASSERT_FALSE(int21(0x4F00).carry());
  EXPECT_STREQ(dta().name, "BETA.TXT");
  int21(0x1A00, 0, 0, 0x0900);
  EXPECT_TRUE(int21(0x4F00).carry());  // DIR held just IN.TXT
}

// As a copy program does: for each file found, a look for another name in the same
// folder, which must neither end nor restart the outer walk.
TEST_F(DosSearchTest, PlainNameSearchesInsideAWalkLeaveTheWalkAlone) {
  using Names = std::vector<std::string>;
  Names walked;
  put_string(0, "*.*");
  for (Registers r = int21(0x4E00, 0, 0, 0); !r.carry(); r = int21(0x4F00)) {
    walked.emplace_back(dta().name);
    int21(0x1A00, 0, 0, 0x0900);
    put_string(0, "GAMMA.DAT");
    EXPECT_FALSE(int21(0x4E00, 0, 0, 0).carry());
    EXPECT_EQ(int21(0x4F00).ax, 0x0012);  // a plain name matches once
    put_string(0, "NOSUCH.TXT");
    EXPECT_EQ(int21(0x4E00, 0, 0, 0).ax, 0x0012);
    // The outer DTA must be back before the loop's own find next runs, or that call would continue
    // the inner search.
    int21(0x1A00, 0, 0, kDta);
  }
  EXPECT_EQ(walked, (Names{"ALPHA.TXT", "BETA.TXT", "GAMMA.DAT", "NOEXT", "NOT-AN~1.TEX"}));
}

// A missing directory gives error 3, where an existing one without a match gives 12h.
TEST_F(DosSearchTest, MissingDirectoryIsPathNotFound) {
  put_string(0, "NODIR\\*.*");
  Registers r = int21(0x4E00, 0, 0x10, 0);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 0x0003);
  Registers dta_ptr = int21(0x2F00);
  EXPECT_EQ(dta_ptr.es, kDataSegment);
  EXPECT_EQ(dta_ptr.bx, kDta);
}

}  // namespace
