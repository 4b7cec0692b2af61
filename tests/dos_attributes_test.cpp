// DOS attributes on drive C: (43h, find first): read-only is the host file's write bits,
// hidden, system and a cleared archive bit are kept in the host file's extended
// attribute user.DOSATTRIB. Where the host keeps no extended attributes, a change that
// needs one fails with "access denied" and changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "machine/dos/dos.h"
#include "machine/dos/host_attributes.h"
#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;

namespace fs = std::filesystem;

struct AttributeCase {
  const char* name;
  const char* entry;    // a file or the folder SUB
  uint16_t set;         // CX of 4301h
  uint8_t shown;        // CX of 4300h afterwards
  const char* kept;     // user.DOSATTRIB afterwards, "" for none
  bool read_only_mode;  // the host file lost its write bits
};

void PrintTo(const AttributeCase& c, std::ostream* os) {
  *os << c.name;
}

class DosAttributesTest : public DosFixture {
 protected:
  DosAttributesTest() {
    write_host_file("FILE.TXT", "data");
    fs::create_directory(drive_ / "SUB");
  }

  Registers set_attributes(std::string_view name, uint16_t attributes) {
    put_string(0, name);
    return int21(0x4301, 0, attributes, 0);
  }
  Registers get_attributes(std::string_view name) {
    put_string(0, name);
    return int21(0x4300, 0, 0, 0);
  }
  // Whether find first with these search attributes finds the entry.
  bool found(std::string_view name, uint16_t search) {
    put_string(0, name);
    int21(0x1A00, 0, 0, 0x0800);
    return !int21(0x4E00, 0, search, 0).carry();
  }
  std::string kept(const char* entry) const {
    std::array<char, 64> value{};
    ssize_t n = ::getxattr((drive_ / entry).c_str(), "user.DOSATTRIB", value.data(), value.size());
    return n < 0 ? "" : std::string(value.data());
  }
};

class DosAttributeCaseTest : public DosAttributesTest,
                             public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(DosAttributeCaseTest, SetAttributesAreShownAndKeptOnTheHost) {
  const AttributeCase& c = GetParam();
  ASSERT_FALSE(set_attributes(c.entry, c.set).carry());
  Registers got = get_attributes(c.entry);
  ASSERT_FALSE(got.carry());
  EXPECT_EQ(got.cx, c.shown);
  EXPECT_EQ(kept(c.entry), c.kept);
  struct stat st {};
  ASSERT_EQ(::stat((drive_ / c.entry).c_str(), &st), 0);
  EXPECT_EQ((st.st_mode & S_IWUSR) == 0, c.read_only_mode);
  // Hidden and system entries are found only by a search that asks for them.
  const bool special = (c.shown & (machine::kAttributeHidden | machine::kAttributeSystem)) != 0;
  EXPECT_EQ(found(c.entry, machine::kAttributeDirectory), !special);
  EXPECT_TRUE(found(c.entry, 0x16));
}

const AttributeCase kAttributeCases[] = {
    {"Hidden", "FILE.TXT", 0x22, 0x22, "0x22", false},
    {"System", "FILE.TXT", 0x24, 0x24, "0x24", false},
    {"ReadOnlyHiddenSystem", "FILE.TXT", 0x27, 0x27, "0x27", true},
    {"ArchiveCleared", "FILE.TXT", 0x00, 0x00, "0x0", false},
    {"ReadOnlyAlone", "FILE.TXT", 0x21, 0x21, "", true},
    {"ArchiveAloneKeepsNothing", "FILE.TXT", 0x20, 0x20, "", false},
    {"HiddenFolder", "SUB", 0x02, 0x12, "0x12", false},
    {"PlainFolder", "SUB", 0x00, 0x10, "", false},
};

INSTANTIATE_TEST_SUITE_P(Attributes, DosAttributeCaseTest, ::testing::ValuesIn(kAttributeCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DosAttributesTest, PlainAttributesAgainDropWhatWasKept) {
  ASSERT_FALSE(set_attributes("FILE.TXT", 0x22).carry());
  ASSERT_FALSE(set_attributes("FILE.TXT", 0x20).carry());
  EXPECT_EQ(kept("FILE.TXT"), "");
  EXPECT_EQ(get_attributes("FILE.TXT").cx, 0x20);
}

TEST_F(DosAttributesTest, WithoutExtendedAttributesHiddenIsRefusedAndNothingChanges) {
  machine::DriveFaults faults;
  faults.no_extended_attributes = true;
  dos().drive().set_faults(faults);
  for (uint16_t set : {0x02, 0x04, 0x00, 0x23}) {
    Registers r = set_attributes("FILE.TXT", set);
    EXPECT_TRUE(r.carry()) << set;
    EXPECT_EQ(r.ax, 0x0005) << set;
    EXPECT_EQ(get_attributes("FILE.TXT").cx, 0x20) << set;
  }
  EXPECT_FALSE(set_attributes("FILE.TXT", 0x21).carry());  // the host's own bits hold it
  EXPECT_EQ(get_attributes("FILE.TXT").cx, 0x21);
}

TEST_F(DosAttributesTest, AWriteSetsTheArchiveBitAgain) {
  ASSERT_FALSE(set_attributes("FILE.TXT", 0x02).carry());
  Registers o = open_path("FILE.TXT", 2);
  ASSERT_FALSE(o.carry());
  write_handle(o.ax, {'x'});
  int21(0x3E00, o.ax);
  EXPECT_EQ(get_attributes("FILE.TXT").cx, 0x22);
}

TEST_F(DosAttributesTest, CreatingWithHiddenKeepsItAndCreatingOverForgetsIt) {
  Registers c = create_path("NEW.TXT", 0x02);
  ASSERT_FALSE(c.carry());
  int21(0x3E00, c.ax);
  EXPECT_EQ(get_attributes("NEW.TXT").cx, 0x22);
  c = create_path("NEW.TXT", 0x00);
  ASSERT_FALSE(c.carry());
  int21(0x3E00, c.ax);
  EXPECT_EQ(get_attributes("NEW.TXT").cx, 0x20);
}

TEST_F(DosAttributesTest, AnFcbCreateGivesTheExtendedFcbsAttributesAndForgetsOldOnes) {
  for (auto [attributes, shown] : {std::pair{0x02, 0x22}, std::pair{0x00, 0x20}}) {
    // An extended FCB: FFh, five reserved bytes, the attribute, then the plain FCB.
    std::vector<uint8_t> fcb(44, 0);
    fcb[0] = 0xFF;
    fcb[6] = static_cast<uint8_t>(attributes);
    const std::string name = "FCB     TXT";
    std::copy(name.begin(), name.end(), fcb.begin() + 8);
    put_bytes(0x0400, fcb);
    ASSERT_EQ(int21(0x1600, 0, 0, 0x0400).al(), 0x00);
    int21(0x1000, 0, 0, 0x0400);
    EXPECT_EQ(get_attributes("FCB.TXT").cx, shown) << attributes;
  }
}

TEST(KeptAttributesText, ReadsSambasLeadingHexTextAndNothingElse) {
  EXPECT_EQ(machine::parse_kept_attributes(std::string_view("0x22\0", 5)), 0x22);
  EXPECT_EQ(machine::parse_kept_attributes("0x2"), 0x02);
  EXPECT_EQ(machine::parse_kept_attributes(std::string_view("0x20\0\x03\x00", 7)), 0x20);
  EXPECT_EQ(machine::parse_kept_attributes("22"), std::nullopt);
  EXPECT_EQ(machine::parse_kept_attributes("0x"), std::nullopt);
  EXPECT_EQ(machine::kept_attributes_value(0x27), "0x27");
}

}  // namespace
