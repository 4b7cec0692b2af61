// File control blocks: parsing names into them (29h), files opened, created, read and
// written by sequential and random records and blocks, and the directory functions.
#include <gtest/gtest.h>

#include <string>

#include "support/dos_fixture.h"

namespace {

using platform::Cpu;
using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;

// The parse text goes in at offset 0, so these two areas must stay clear of it and of each other.
// The 44 bytes that put_fcb writes end at 0x042C, well below the DTA at 0x0800.
constexpr uint16_t kFcb = 0x0400;  // at kDataSegment
constexpr uint16_t kDta = 0x0800;

// Keeps one FCB and one DTA at fixed places in guest memory. A test lays down an FCB, calls DOS
// through fcb_call or int21, then checks the fields DOS changed and the data in the DTA.
class DosFcbTest : public DosFixture {
 protected:
  // Function 1Ah points the DTA at DS:DX. FCB reads, writes and searches name no buffer of their
  // own, so without this call their data would not appear at kDta.
  DosFcbTest() {
    Registers r;
    r.ax = 0x1A00;
    r.ds = kDataSegment;
    r.dx = kDta;
    int21(r);
  }

  // A fresh FCB for a name in 11-character form, optionally extended with attributes.
  void put_fcb(const std::string& name11, std::optional<uint8_t> extended = std::nullopt) {
    // Room for the larger form: a 7-byte extended prefix and the 37-byte FCB. The zero drive byte
    // means the default drive, and a plain FCB leaves the last 7 bytes unused.
    std::vector<uint8_t> bytes(44, 0);
    std::size_t at = 0;
    if (extended) {
      // 0xFF in the first byte marks an extended FCB, with the search attributes in byte 6 and the
      // ordinary FCB from byte 7 on. field() does not add those 7 bytes, so the field helpers fit
      // plain FCBs only.
      bytes[0] = 0xFF;
      bytes[6] = *extended;
      at = 7;
    }
    // The name must have at least 11 characters, blanks included: eight for the name, three for
    // the extension, and no dot.
    for (std::size_t i = 0; i < 11; ++i) bytes[at + 1 + i] = static_cast<uint8_t>(name11[i]);
    put_bytes(kFcb, bytes);
  }
  // The function number goes in AH with AL zero, and the FCB's offset in DX. The returned AL is
  // DOS's status; calls that answer in CX use int21 directly instead.
  uint8_t fcb_call(uint8_t function, uint16_t cx = 0) {
    return int21(static_cast<uint16_t>(function << 8), 0, cx, kFcb).al();
  }
  // Call this after an open, which would replace the value. Function 23h works without an open, so
  // there the size is set straight after put_fcb.
  void set_record_size(uint16_t size) { memory().poke16(field(0x0E), size); }
  void set_random_record(uint32_t record) {
    memory().poke16(field(0x21), static_cast<uint16_t>(record));
    memory().poke16(field(0x23), static_cast<uint16_t>(record >> 16));
  }
  // The high word is widened before the shift, so a record number above 0xFFFF comes back whole:
  // words 1 and 2 give 0x00020001.
  uint32_t random_record() const {
    return machine_->memory().peek16(field(0x21)) | uint32_t{machine_->memory().peek16(field(0x23))}
                                                        << 16;
  }
  uint32_t file_size() const {
    return machine_->memory().peek16(field(0x10)) | uint32_t{machine_->memory().peek16(field(0x12))}
                                                        << 16;
  }
  uint32_t field(uint16_t offset) const { return machine::linear(kDataSegment, kFcb + offset); }
  std::string dta_text(std::size_t count) const {
    std::vector<uint8_t> b = get_bytes(kDta, count);
    return std::string(b.begin(), b.end());
  }
};

struct ParseCase {
  const char* name;
  std::string text;
  // Bit 0 skips leading separators; bits 1, 2 and 3 keep the FCB's old drive, name and extension
  // where the text gives none. 0x0E therefore keeps all three.
  uint8_t options;
  // 0 for a plain name, 1 if it holds wildcards, 0xFF for an invalid drive.
  uint8_t al;
  // 0 is the default drive and 1 is A:, so "x:" gives 24.
  uint8_t drive;
  std::string fcb_name;
  uint16_t stop;  // offset of SI after the call
};

class ParseNameTest : public DosFcbTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseNameTest, FillsTheFcbAndStopsAfterTheName) {
  const ParseCase& c = GetParam();
  // Old contents that differ from blanks and from drive 0 show whether a part was kept or
  // overwritten.
  put_bytes(kFcb, {5, 'O', 'L', 'D', 'N', 'A', 'M', 'E', ' ', 'O', 'L', 'D'});
  put_string(0, c.text);
  Registers r;
  r.ax = static_cast<uint16_t>(0x2900 | c.options);
  r.ds = r.es = kDataSegment;
  r.si = 0;
  r.di = kFcb;
  Registers out = int21(r);
  EXPECT_EQ(out.al(), c.al);
  std::vector<uint8_t> fcb = get_bytes(kFcb, 12);
  EXPECT_EQ(fcb[0], c.drive);
  EXPECT_EQ(std::string(fcb.begin() + 1, fcb.end()), c.fcb_name);
  EXPECT_EQ(out.si, c.stop);
  EXPECT_EQ(out.di, kFcb);
}

// SI stops at the first character not used. "longfilename.text/x" has 12 + 1 + 4 = 17 characters
// before the slash, although just 8 and 3 of them are stored. An invalid drive still leaves the
// name parsed.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseNameTest,
    ::testing::Values(
        ParseCase{"DriveNameAndExtension", "  b:file.txt rest", 0, 0, 2, "FILE    TXT", 12},
        ParseCase{"StarFillsWithQuestionMarks", "*.c", 0, 1, 0, "????????C  ", 3},
        ParseCase{"QuestionMarkIsAWildcard", "a?c", 0, 1, 0, "A?C        ", 3},
        ParseCase{"LeadingSeparatorSkipped", " ;name", 1, 0, 0, "NAME       ", 6},
        ParseCase{"SeparatorKeptWithoutTheOption", ";name", 0, 0, 0, "           ", 0},
        ParseCase{"NoSuchDrive", "x:foo", 0, 0xFF, 24, "FOO        ", 5},
        ParseCase{"LongPartsAreCut", "longfilename.text/x", 0, 0, 0, "LONGFILETEX", 17},
        ParseCase{"KeepWhatIsNotGiven", "", 0x0E, 0, 5, "OLDNAME OLD", 0},
        ParseCase{"ExtensionOnlyKeepsTheName", ".bas", 0x04, 0, 0, "OLDNAME BAS", 4}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(DosFcbTest, CreateWriteCloseThenOpenAndReadSequentially) {
  put_fcb("NOTES   TXT");
  ASSERT_EQ(fcb_call(0x16), 0x00);
  EXPECT_EQ(get_bytes(kFcb, 1)[0], 3);  // the default drive became C:
  set_record_size(4);
  // No record number is set between the writes: DOS advances the current record itself, so the
  // second one lands at byte 4.
  for (std::string rec : {"abcd", "efgh"}) {
    put_bytes(kDta, std::vector<uint8_t>(rec.begin(), rec.end()));
    EXPECT_EQ(fcb_call(0x15), 0x00);
  }
  EXPECT_EQ(file_size(), 8u);
  EXPECT_EQ(fcb_call(0x10), 0x00);
  EXPECT_EQ(read_host_file("NOTES.TXT"),
            (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));

  // The new FCB also clears the size and current record, so the 8 checked below comes from the
  // file and reading starts at record 0.
  put_fcb("notes   txt");  // FCB names need not be in upper case
  ASSERT_EQ(fcb_call(0x0F), 0x00);
  EXPECT_EQ(file_size(), 8u);
  EXPECT_EQ(memory().peek16(field(0x0E)), 128);  // open sets the record size to 128
  set_record_size(4);
  EXPECT_EQ(fcb_call(0x14), 0x00);
  EXPECT_EQ(dta_text(4), "abcd");
  EXPECT_EQ(fcb_call(0x14), 0x00);
  EXPECT_EQ(dta_text(4), "efgh");
  EXPECT_EQ(fcb_call(0x14), 0x01);           // end of file
  // Two records were read; the attempt at end of file did not advance the position.
  EXPECT_EQ(memory().peek(field(0x20)), 2);  // current record
  EXPECT_EQ(fcb_call(0x10), 0x00);
}

TEST_F(DosFcbTest, AShortLastRecordIsPaddedWithZeros) {
  write_host_file("SHORT.DAT", "0123456789");
  put_fcb("SHORT   DAT");
  ASSERT_EQ(fcb_call(0x0F), 0x00);
  set_record_size(8);
  // The first read replaces these with "01234567". The second must then clear the six bytes behind
  // "89", or '2' to '7' would still stand there.
  put_bytes(kDta, std::vector<uint8_t>(8, 'x'));
  EXPECT_EQ(fcb_call(0x14), 0x00);
  EXPECT_EQ(fcb_call(0x14), 0x03);  // partial
  EXPECT_EQ(get_bytes(kDta, 8), (std::vector<uint8_t>{'8', '9', 0, 0, 0, 0, 0, 0}));
}

TEST_F(DosFcbTest, RandomRecordsAndBlocks) {
  write_host_file("R.DAT", "AAAABBBBCCCCDDDD");
  put_fcb("R       DAT");
  ASSERT_EQ(fcb_call(0x0F), 0x00);
  set_record_size(4);
  // Record 2 of 4 bytes starts at byte 8, where the Cs are.
  set_random_record(2);
  EXPECT_EQ(fcb_call(0x21), 0x00);
  EXPECT_EQ(dta_text(4), "CCCC");
  EXPECT_EQ(random_record(), 2u);  // a random read leaves the field alone
  put_bytes(kDta, {'x', 'y', 'z', 'w'});
  set_random_record(5);  // past the end: the file grows
  EXPECT_EQ(fcb_call(0x22), 0x00);
  // Record 5 covers bytes 20 to 23, so the size becomes 24.
  EXPECT_EQ(file_size(), 24u);

  set_random_record(1);
  // 27h takes the record count in CX and returns the number read there. Records 1 to 3 are bytes 4
  // to 15.
  Registers block = int21(0x2700, 0, 3, kFcb);
  EXPECT_EQ(block.al(), 0x00);
  EXPECT_EQ(block.cx, 3);
  EXPECT_EQ(dta_text(12), std::string("BBBBCCCCDDDD"));
  EXPECT_EQ(random_record(), 4u);  // advanced by the records read

  set_random_record(2);
  EXPECT_EQ(int21(0x2800, 0, 0, kFcb).cx, 0);  // CX=0: the file ends at record 2
  EXPECT_EQ(fcb_call(0x10), 0x00);
  // Two records of 4 bytes remain.
  EXPECT_EQ(read_host_file("R.DAT").size(), 8u);

  // 23h needs no open file, but it divides by the record size, which a fresh FCB holds as zero.
  put_fcb("R       DAT");
  set_record_size(3);
  EXPECT_EQ(fcb_call(0x23), 0x00);
  EXPECT_EQ(random_record(), 3u);   // 8 bytes are 3 records of 3
  memory().poke16(field(0x0C), 1);  // block 1, record 5
  memory().write(field(0x20), 5);
  // 24h turns block and record into a random record number, 128 records to a block: 1 * 128 + 5 =
  // 133.
  fcb_call(0x24);
  EXPECT_EQ(random_record(), 133u);
}

TEST_F(DosFcbTest, MissingFilesAndStaleFcbsFail) {
  put_fcb("NOPE    TXT");
  EXPECT_EQ(fcb_call(0x0F), 0xFF);
  // 59h reports on the latest failure, so it has to come before the next call; 2 is "file not
  // found".
  EXPECT_EQ(int21(0x5900, 0).ax, 0x0002);
  EXPECT_EQ(fcb_call(0x23), 0xFF);
  EXPECT_EQ(fcb_call(0x14), 0x01);  // never opened
  put_bytes(kFcb, {4});             // drive D:
  EXPECT_EQ(fcb_call(0x0F), 0xFF);
}

TEST_F(DosFcbTest, SearchDeleteAndRenameWithWildcards) {
  write_host_file("ONE.TXT", "1");
  write_host_file("TWO.TXT", "22");
  write_host_file("THREE.DOC", "333");
  std::filesystem::create_directory(drive_ / "SUB");
  // Runs the first search once, then repeats the next one until AL is not zero. The FCB must not
  // be rewritten during the loop, since the same one serves the whole search.
  auto names = [&](uint8_t first, uint8_t next) {
    std::vector<std::string> out;
    for (uint8_t f = first; fcb_call(f) == 0x00; f = next) {
      bool extended = get_bytes(kDta, 1)[0] == 0xFF;
      // The answer is a drive byte and a 32-byte directory entry, behind a 7-byte prefix if the
      // search FCB was extended. The name is thus at 1 to 11, and the low byte of the size at 1 +
      // 28 = 29.
      std::vector<uint8_t> entry = get_bytes(kDta + (extended ? 7 : 0), 33);
      out.push_back(std::string(entry.begin() + 1, entry.begin() + 12));
      if (out.back() == "TWO     TXT") {
        EXPECT_EQ(entry[29], 2);  // the size
      }
    }
    return out;
  };
  put_fcb("????????TXT");
  EXPECT_EQ(names(0x11, 0x12), (std::vector<std::string>{"ONE     TXT", "TWO     TXT"}));
  put_fcb("????????   ");
  EXPECT_TRUE(names(0x11, 0x12).empty());  // the directory shows only when asked for
  put_fcb("????????   ", 0x10);            // an extended FCB asking for directories too
  EXPECT_EQ(names(0x11, 0x12), (std::vector<std::string>{"SUB        "}));

  put_fcb("T???????TXT");
  // Rename takes the new name from offset 0x11 of the same FCB. A '?' there keeps the old
  // character, so TWO.TXT becomes TWO.BAK.
  memory().load(field(0x11),
                std::vector<uint8_t>{'?', '?', '?', '?', '?', '?', '?', '?', 'B', 'A', 'K'});
  EXPECT_EQ(fcb_call(0x17), 0x00);
  EXPECT_TRUE(std::filesystem::exists(drive_ / "TWO.BAK"));
  EXPECT_TRUE(std::filesystem::exists(drive_ / "THREE.DOC"));

  // TWO.TXT is now TWO.BAK, which leaves ONE.TXT as the one match.
  put_fcb("????????TXT");
  EXPECT_EQ(fcb_call(0x13), 0x00);
  EXPECT_FALSE(std::filesystem::exists(drive_ / "ONE.TXT"));
  EXPECT_EQ(fcb_call(0x13), 0xFF);  // nothing left to delete
}

TEST_F(DosFcbTest, StarFillsTheRestOfItsFieldWithQuestionMarks) {
  write_host_file("ONE.TXT", "1");
  write_host_file("TWO.TXT", "22");
  write_host_file("THREE.DOC", "333");
  struct Case {
    std::string pattern;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"*       TXT", {"ONE     TXT", "TWO     TXT"}},
      {"T*      *  ", {"THREE   DOC", "TWO     TXT"}},
      {"*ONE    TXT", {"ONE     TXT", "TWO     TXT"}},  // nothing counts after a '*'
      {"TW*     T* ", {"TWO     TXT"}},
  };
  for (const Case& c : cases) {
    put_fcb(c.pattern);
    std::vector<std::string> found;
    // substr(1) drops the drive byte in front of the 11-character name.
    for (uint8_t f = 0x11; fcb_call(f) == 0x00; f = 0x12) found.push_back(dta_text(12).substr(1));
    EXPECT_EQ(found, c.found) << c.pattern;
  }
  put_fcb("T*      TXT");
  memory().load(field(0x11),
                std::vector<uint8_t>{'*', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'B', 'A', 'K'});
  EXPECT_EQ(fcb_call(0x17), 0x00);
  EXPECT_TRUE(std::filesystem::exists(drive_ / "TWO.BAK"));
  put_fcb("O*      *  ");
  EXPECT_EQ(fcb_call(0x13), 0x00);
  EXPECT_FALSE(std::filesystem::exists(drive_ / "ONE.TXT"));
  EXPECT_TRUE(std::filesystem::exists(drive_ / "THREE.DOC"));
}

TEST_F(DosFcbTest, ANameFieldNamesAFileOfTheCurrentFolderOnly) {
  std::filesystem::create_directory(drive_ / "SUB");
  write_host_file("SUB/IN.TXT", "inside");
  // SUB/IN.TXT really exists, so a name field taken as a path would find it and the open would
  // succeed.
  for (const std::string name : {"SUB/IN  TXT", "SUB\\IN  TXT", "C:SUB   TXT", "..         "}) {
    put_fcb(name);
    EXPECT_EQ(fcb_call(0x0F), 0xFF) << name;  // open
    EXPECT_EQ(fcb_call(0x23), 0xFF) << name;  // size
  }
  put_fcb("SUB/NEW TXT");
  EXPECT_EQ(fcb_call(0x16), 0xFF);  // create
  EXPECT_FALSE(std::filesystem::exists(drive_ / "SUB" / "NEW.TXT"));
  EXPECT_EQ(std::filesystem::directory_iterator(drive_ / "SUB")->path().filename(), "IN.TXT");
}

TEST_F(DosFcbTest, FilesAProgramOpenedByFcbCloseWhenItEnds) {
  write_host_file("KEEP.DAT", "k");
  int free_before = 0;
  for (int s = 0; s < machine::FileTable::kSlots; ++s) free_before += !dos().files()[s].in_use();
  // The child opens the file and returns without closing it, so the slot can become free again
  // only through DOS's work at program end.
  program_.set(testing_support::kChildEntryRoutine, [&](Cpu& cpu) {
    put_fcb("KEEP    DAT");
    EXPECT_EQ(int21(cpu, Registers{.ax = 0x0F00, .dx = kFcb, .ds = kDataSegment}).al(), 0);
  });
  write_child("CHILD.COM");
  ASSERT_FALSE(exec("CHILD.COM").carry());
  int free_after = 0;
  for (int s = 0; s < machine::FileTable::kSlots; ++s) free_after += !dos().files()[s].in_use();
  EXPECT_EQ(free_after, free_before);
}

}  // namespace
