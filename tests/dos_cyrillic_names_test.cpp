// Cyrillic file names on drive C:: a DOS name holds the code page's bytes 80h-FFh, a
// DOS name with Cyrillic letters is a host file named in UTF-8, and a host name whose
// characters the code page has is seen by its own name, upper-cased through DOS's case
// map; one with a character the code page lacks is seen through an alias.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class DosCyrillicNamesTest : public DosFixture {
 protected:
  std::set<std::string> host_names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(drive_)) names.insert(e.path().filename().string());
    return names;
  }
};

struct HostNameCase {
  const char* name;
  const char* host_name;    // UTF-8
  const char* dos_name;     // as find first shows it, in the code page
  const char* other_cases;  // another spelling that opens it, in the code page
};

void PrintTo(const HostNameCase& c, std::ostream* os) {
  *os << c.name;
}

class DosCyrillicHostNameTest : public DosCyrillicNamesTest,
                                public ::testing::WithParamInterface<HostNameCase> {};

TEST_P(DosCyrillicHostNameTest, IsSeenAndOpenedByItsName) {
  const HostNameCase& c = GetParam();
  write_host_file(c.host_name, "letter");
  EXPECT_EQ(listing(), Names{c.dos_name});
  EXPECT_EQ(read_through(c.dos_name), "letter");
  EXPECT_EQ(read_through(c.other_cases), "letter");
}

INSTANTIATE_TEST_SUITE_P(
    HostNames, DosCyrillicHostNameTest,
    ::testing::Values(
        // П И С М О = 8Fh 88h 91h 8Ch 8Eh; the small letters are 20h above, from A0h.
        HostNameCase{"LowerCase", "писмо.txt", "\x8f\x88\x91\x8c\x8e.TXT",
                     "\xaf\xa8\xb1\xac\xae.txt"},
        HostNameCase{"UpperCase", "ПИСМО.TXT", "\x8f\x88\x91\x8c\x8e.TXT",
                     "\xaf\x88\xb1\x8c\xae.Txt"},
        HostNameCase{"Mixed", "Ян2.doc", "\x9f\x8d\x32.DOC", "\xbf\xad\x32.doc"},
        // A character the code page lacks (the Latin é) makes the name an alias.
        HostNameCase{"OutsideTheCodePage", "café.txt", "CAF_~1.TXT", "caf_~1.txt"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DosCyrillicNamesTest, ANewNameWithCyrillicLettersIsAUtf8HostName) {
  // "писмо2.txt" in the code page, as a program types it.
  Registers c = create_path(
      "\xaf\xa8\xb1\xac\xae"
      "2.txt");
  ASSERT_FALSE(c.carry()) << c.ax;
  write_handle(c.ax, {'h', 'i'});
  int21(0x3E00, c.ax);
  EXPECT_EQ(host_names(), std::set<std::string>{"ПИСМО2.TXT"});
  EXPECT_EQ(listing(), Names{"\x8f\x88\x91\x8c\x8e"
                             "2.TXT"});
  put_string(0,
             "\x8f\x88\x91\x8c\x8e"
             "2.TXT");
  put_string(0x0200, "\xa0.txt");  // а.txt
  Registers r;
  r.ax = 0x5600;
  r.ds = r.es = testing_support::kDataSegment;
  r.di = 0x0200;
  ASSERT_FALSE(int21(r).carry());
  EXPECT_EQ(host_names(), std::set<std::string>{"А.TXT"});
}

TEST_F(DosCyrillicNamesTest, CaseTwinsInCyrillicShareNoName) {
  write_host_file("ЯМА.TXT", "upper");
  write_host_file("яма.txt", "lower");
  EXPECT_EQ(listing(), (Names{"\x9f\x8c\x80.TXT", "\x9f\x8c\x80~1.TXT"}));
  EXPECT_EQ(read_through("\xbf\xac\xa0.txt"), "upper");
  EXPECT_EQ(read_through("\x9f\x8c\x80~1.TXT"), "lower");
}

}  // namespace
