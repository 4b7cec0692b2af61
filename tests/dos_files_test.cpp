// Handle file services on drive C: and their errors as DOS gives them.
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

// Gives 3, 10, 17 and so on, wrapping at 256. Neighbouring bytes differ, so a read that starts a
// few bytes off does not compare equal.
std::vector<uint8_t> pattern(std::size_t n) {
  std::vector<uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

// Wraps the handle calls so that a test names the path, handle or offset and the error it expects.
// The helpers leave handles open unless a test closes them, which some tests rely on.
class DosFilesTest : public DosFixture {
 protected:
  // A failed call sets carry and puts the error in AX. Both are checked, because without carry the
  // same AX could be a handle or a count.
  void expect_error(const Registers& r, uint16_t error, const std::string& what) {
    EXPECT_TRUE(r.carry()) << what;
    EXPECT_EQ(r.ax, error) << what;
  }
  // On failure the test is marked as failed but goes on, and the value returned is then an error
  // code.
  uint16_t open_ok(std::string_view path, uint8_t mode) {
    Registers r = open_path(path, mode);
    EXPECT_FALSE(r.carry()) << path << " error " << r.ax;
    return r.ax;
  }
  // The signed offset goes in CX:DX with the high word in CX: -2 is FFFFFFFEh, so CX = FFFFh and
  // DX = FFFEh. AL selects the start: 0 for the beginning, 1 for the current position, 2 for the
  // end.
  Registers seek(uint16_t handle, uint8_t how, int32_t offset) {
    auto u = static_cast<uint32_t>(offset);
    return int21(static_cast<uint16_t>(0x4200 | how), handle, static_cast<uint16_t>(u >> 16),
                 static_cast<uint16_t>(u));
  }
  // Sets the host's permissions to reading only, which the drive shows as the read-only attribute.
  void make_read_only(const fs::path& name) { fs::permissions(drive_ / name, fs::perms(0444)); }
};

TEST_F(DosFilesTest, CreateWriteSeekReadRoundTripAcrossSectors) {
  Registers c = create_path("C:\\NEW.DAT");
  ASSERT_FALSE(c.carry());
  const auto data = pattern(1500);
  Registers w = write_handle(c.ax, data);
  ASSERT_FALSE(w.carry());
  EXPECT_EQ(w.ax, 1500);
  ASSERT_FALSE(int21(0x3E00, c.ax).carry());
  EXPECT_EQ(read_host_file("NEW.DAT"), data);

  uint16_t h = open_ok("new.dat", 0);
  Registers s = seek(h, 0, 510);
  EXPECT_FALSE(s.carry());
  EXPECT_EQ(s.ax, 510);
  // Reads bytes 510 to 513, across the boundary at 512, and leaves the position at 514.
  Registers r = read_handle(h, 4);
  EXPECT_EQ(r.ax, 4);
  EXPECT_EQ(get_bytes(0x1000, 4), std::vector<uint8_t>(data.begin() + 510, data.begin() + 514));
  s = seek(h, 1, -2);
  // 514 - 2 = 512. The new position comes back in DX:AX, high word in DX.
  EXPECT_EQ(s.dx << 16 | s.ax, 512);
  s = seek(h, 2, -1);
  // One byte before the end of 1500.
  EXPECT_EQ(s.dx << 16 | s.ax, 1499);
  r = read_handle(h, 100);  // only one byte is left
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(r.ax, 1);
  // At the end of the file a read succeeds with a count of 0; it is not an error.
  EXPECT_EQ(read_handle(h, 100).ax, 0);
  expect_error(int21(0x4203, h), 0x0001, "seek method 3");
}

TEST_F(DosFilesTest, WriteOfZeroBytesCutsOrExtendsTheFileAtThePosition) {
  write_host_file("CUT.TXT", "0123456789");
  uint16_t h = open_ok("CUT.TXT", 2);
  seek(h, 0, 4);
  // A count of 0 does not mean "do nothing" here: it sets the file's size to the current position,
  // 4.
  EXPECT_FALSE(write_handle(h, {}).carry());
  EXPECT_EQ(read_host_file("CUT.TXT"), (std::vector<uint8_t>{'0', '1', '2', '3'}));
  // Seeking to 6 in a file of 4 bytes is allowed, and the empty write then extends it with two
  // zeros.
  seek(h, 0, 6);
  write_handle(h, {});
  EXPECT_EQ(read_host_file("CUT.TXT"), (std::vector<uint8_t>{'0', '1', '2', '3', 0, 0}));
  seek(h, 0, 9);  // a write past the end fills the gap with zeros
  write_handle(h, {'x'});
  // The file had 6 bytes; the x goes to offset 9, which makes 10.
  EXPECT_EQ(read_host_file("CUT.TXT").size(), 10u);
}

TEST_F(DosFilesTest, AccessModesAreEnforced) {
  write_host_file("MODES.TXT", "abc");
  // The low three bits of the mode choose reading, writing or both as 0, 1 and 2; other values get
  // error 0Ch before the file is opened.
  expect_error(open_path("MODES.TXT", 3), 0x000C, "access mode 3");
  expect_error(open_path("MODES.TXT", 7), 0x000C, "access mode 7");
  uint16_t r = open_ok("MODES.TXT", 0);
  expect_error(write_handle(r, {'x'}), 0x0005, "write on a read handle");
  // The read handle is still open, so this also shows that one file can be open twice with
  // different access.
  uint16_t w = open_ok("MODES.TXT", 1);
  expect_error(read_handle(w, 1), 0x0005, "read on a write handle");
  EXPECT_FALSE(write_handle(w, {'x'}).carry());
}

TEST_F(DosFilesTest, ReadOnlyFilesRefuseWritingDeletingAndRenaming) {
  write_host_file("LOCKED.TXT", "keep");
  make_read_only("LOCKED.TXT");
  Registers attr = int21(0x4300, 0, 0, put_string(0, "LOCKED.TXT").offset);
  EXPECT_FALSE(attr.carry());
  // Bit 0 of the attributes is read-only.
  EXPECT_EQ(attr.cx & 0x01, 0x01);
  expect_error(open_path("LOCKED.TXT", 1), 0x0005, "open for writing");
  expect_error(open_path("LOCKED.TXT", 2), 0x0005, "open for reading and writing");
  expect_error(create_path("LOCKED.TXT"), 0x0005, "create over it");
  put_string(0, "LOCKED.TXT");
  expect_error(int21(0x4100), 0x0005, "delete");
  put_string(0x0100, "MOVED.TXT");
  Registers ren;
  ren.ax = 0x5600;
  ren.ds = ren.es = kDataSegment;
  ren.dx = 0;
  ren.di = 0x0100;
  // The host itself would allow this rename, since that depends on the folder's permissions and
  // not on the file's. The refusal has to come from the DOS side.
  expect_error(int21(ren), 0x0005, "rename");
  EXPECT_FALSE(open_path("LOCKED.TXT", 0).carry());
  EXPECT_EQ(read_host_file("LOCKED.TXT").size(), 4u);

  put_string(0, "LOCKED.TXT");  // clearing the attribute makes it writable again
  // CX is the new attribute set, here archive alone, so the read-only bit is cleared by being left
  // out.
  EXPECT_FALSE(int21(0x4301, 0, 0x0020, 0).carry());
  EXPECT_FALSE(open_path("LOCKED.TXT", 2).carry());
}

TEST_F(DosFilesTest, CreateWithTheReadOnlyAttributeStillWritesThroughItsHandle) {
  Registers c = create_path("RO.TXT", 0x0001);
  ASSERT_FALSE(c.carry());
  // The attribute applies to later opens. The handle that create returned can still write, or a
  // program could not fill a read-only file it makes.
  EXPECT_FALSE(write_handle(c.ax, {'o', 'k'}).carry());
  int21(0x3E00, c.ax);
  EXPECT_EQ(read_host_file("RO.TXT").size(), 2u);
  expect_error(open_path("RO.TXT", 1), 0x0005, "reopen for writing");
}

TEST_F(DosFilesTest, InvalidHandlesGiveError6) {
  write_host_file("ONE.TXT", "1");
  uint16_t h = open_ok("ONE.TXT", 0);
  EXPECT_FALSE(int21(0x3E00, h).carry());
  expect_error(int21(0x3E00, h), 0x0006, "second close");
  expect_error(read_handle(h, 1), 0x0006, "read after close");
  expect_error(int21(0x3E00, 99), 0x0006, "close 99");
  // Handles 25 and 99 are past the 20 entries of the table, while 19 is inside it but free. Both
  // kinds must give error 6.
  expect_error(write_handle(25, {'x'}), 0x0006, "write to 25");
  expect_error(seek(19, 0, 0), 0x0006, "seek an unused handle");
}

TEST_F(DosFilesTest, TwentyHandlesAtMostThenError4AndNoFileIsLeftBehind) {
  write_host_file("MANY.TXT", "m");
  int opened = 0;
  // Nothing is closed in this loop, so that the handles run out. The limit of 30 ends it even if
  // they do not.
  for (; opened < 30; ++opened) {
    Registers r = open_path("MANY.TXT", 0);
    if (r.carry()) {
      EXPECT_EQ(r.ax, 0x0004);
      break;
    }
  }
  // 20 entries less the 5 standard devices leave 15.
  EXPECT_EQ(opened, 15);  // handles 0-4 are the standard devices
  expect_error(create_path("NEVER.TXT"), 0x0004, "create with no handle free");
  // Running out of handles must not leave an empty file behind, although the folder would accept
  // the name.
  EXPECT_FALSE(fs::exists(drive_ / "NEVER.TXT"));
}

TEST_F(DosFilesTest, FailedCreateInAMissingDirectoryLeavesNothing) {
  expect_error(create_path("NOSUCH\\NEW.TXT"), 0x0003, "create in a missing directory");
  expect_error(create_path("BAD|NAME.TXT"), 0x0003, "create with a bad name");
  EXPECT_TRUE(fs::is_empty(drive_));
}

TEST_F(DosFilesTest, DeleteAndRename) {
  write_host_file("OLD.TXT", "o");
  fs::create_directory(drive_ / "SUB");
  put_string(0, "OLD.TXT");
  put_string(0x0100, "SUB\\NEW.TXT");
  Registers ren;
  ren.ax = 0x5600;
  ren.ds = ren.es = kDataSegment;
  ren.di = 0x0100;
  // DX stays 0 from the initial Registers, so DS:DX is the old name at offset 0.
  EXPECT_FALSE(int21(ren).carry());
  EXPECT_TRUE(fs::exists(drive_ / "SUB" / "NEW.TXT"));
  // The registers and both names are reused: the first rename took OLD.TXT away, so now the source
  // is missing.
  expect_error(int21(ren), 0x0002, "rename of a missing file");
  write_host_file("OLD.TXT", "again");
  // With OLD.TXT back in place the source is fine, and the error comes from the target, which must
  // not be replaced.
  expect_error(int21(ren), 0x0005, "rename onto an existing file");

  put_string(0, "SUB\\NEW.TXT");
  EXPECT_FALSE(int21(0x4100).carry());
  EXPECT_FALSE(fs::exists(drive_ / "SUB" / "NEW.TXT"));
  expect_error(int21(0x4100), 0x0002, "second delete");
  put_string(0, "SUB");
  expect_error(int21(0x4100), 0x0005, "delete a directory");
  expect_error(open_path("SUB", 0), 0x0005, "open a directory");
  expect_error(open_path("MISSING.TXT", 0), 0x0002, "open a missing file");
  // A missing last part gives error 2, a missing folder on the way error 3.
  expect_error(open_path("MISSING\\A.TXT", 0), 0x0003, "open in a missing directory");
}

TEST_F(DosFilesTest, NamesMatchHostEntriesWhateverTheirCaseAndLongNamesOnlyThroughAliases) {
  write_host_file("lower.txt", "l");
  write_host_file("longfilename.txt", "x");
  write_host_file("two.dots.txt", "x");
  // Slashes and backslashes both separate, and the host's lower case name is found from any
  // mixture of cases.
  for (const char* name : {"LOWER.TXT", "c:/lower.TXT", "C:\\Lower.Txt", "\\LOWER.TXT"}) {
    EXPECT_FALSE(open_path(name, 0).carry()) << name;
  }
  // DOS cuts a long name to 8.3, which names no host entry here.
  expect_error(open_path("longfilename.txt", 0), 0x0002, "a long host name");
  expect_error(open_path("two.dots.txt", 0), 0x0002, "a host name with two dots");
  // The alias is built from the first six characters without dots, "~1" and the extension:
  // "two.dots" gives TWODOT~1.
  for (const char* alias : {"LONGFI~1.TXT", "twodot~1.txt"}) {
    EXPECT_FALSE(open_path(alias, 0).carry()) << alias;
  }
}

TEST_F(DosFilesTest, DeviceInformationTellsDevicesFromFiles) {
  struct Case {
    uint16_t handle;
    uint16_t info;
  };
  // Bit 7 is set in all five words; it marks a device, and a file has it clear.
  for (Case c :
       {Case{0, 0x80D3}, Case{1, 0x80D3}, Case{2, 0x80D3}, Case{3, 0x80C0}, Case{4, 0xA0C0}}) {
    Registers r = int21(0x4400, c.handle);
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.dx, c.info) << "handle " << c.handle;
  }
  write_host_file("F.TXT", "f");
  uint16_t h = open_ok("F.TXT", 2);
  // For a file the low bits are the drive, 2 for C:, and bit 6 means not written yet: 40h + 2 =
  // 42h. The write clears bit 6 and leaves 2.
  EXPECT_EQ(int21(0x4400, h).dx, 0x0042);  // drive C:, not written
  write_handle(h, {'g'});
  EXPECT_EQ(int21(0x4400, h).dx, 0x0002);
  expect_error(int21(0x4400, 17), 0x0006, "unused handle");
  // NUL opens like a file name, though no such file exists in the folder.
  uint16_t nul = open_ok("NUL", 1);
  EXPECT_EQ(int21(0x4400, nul).dx, 0x80C4);
}

TEST_F(DosFilesTest, ConsoleHandlesUseTheKeyboardScreenAndPrinterServices) {
  keys_ = testing_support::keys_of("ab\r");
  Registers r = read_handle(0, 10);
  // Three keys give four bytes, because Enter is returned as carriage return and line feed. The
  // read ends at that line although 10 bytes were asked for.
  EXPECT_EQ(r.ax, 4);
  EXPECT_EQ(get_bytes(0x1000, 4), (std::vector<uint8_t>{'a', 'b', '\r', '\n'}));
  EXPECT_EQ(screen_, "ab\r\n");
  screen_.clear();
  write_handle(1, {'h', 'i', '\t', '!'});
  // The tab moves to column 8: two letters and six blanks. This works out because the echoed line
  // end left the cursor at column 0.
  EXPECT_EQ(screen_, "hi      !");
  // Handle 4 is the standard printer.
  write_handle(4, {'P', 'R'});
  EXPECT_EQ(machine_->printer().output(), (std::vector<uint8_t>{'P', 'R'}));
}

TEST_F(DosFilesTest, DuplicatedHandlesShareThePosition) {
  write_host_file("DUP.TXT", "abcdef");
  uint16_t h = open_ok("DUP.TXT", 0);
  Registers d = int21(0x4500, h);
  ASSERT_FALSE(d.carry());
  read_handle(h, 2);
  read_handle(d.ax, 2);
  // Both reads go to the same buffer. The second, through the copy, starts where the first stopped
  // and so gets "cd", not "ab".
  EXPECT_EQ(get_bytes(0x1000, 2), (std::vector<uint8_t>{'c', 'd'}));
  EXPECT_FALSE(int21(0x3E00, h).carry());
  // Four of the six bytes are read, so "ef" is left. Closing the first handle must not close the
  // file while the copy refers to it.
  EXPECT_EQ(read_handle(d.ax, 9).ax, 2);  // still open through the copy
}

struct ExtendedOpenCase {
  const char* name;
  const char* path;
  // The low digit is for a file that exists: 0 fails, 1 opens, 2 empties. The high digit is for
  // one that is missing: 0 fails, 1 creates.
  uint8_t action;        // DL
  uint16_t error;        // 0: success
  // 1 means opened, 2 created and 3 emptied.
  uint16_t taken;        // CX on success
  const char* contents;  // of the file afterwards (nullptr: there is none)
};

void PrintTo(const ExtendedOpenCase& c, std::ostream* os) {
  *os << c.name;
}

class ExtendedOpenTest : public DosFilesTest,
                         public ::testing::WithParamInterface<ExtendedOpenCase> {};

TEST_P(ExtendedOpenTest, TheActionDecidesBetweenOpeningCreatingAndEmptying) {
  const ExtendedOpenCase& c = GetParam();
  write_host_file("OLD.TXT", "old");
  put_string(0, c.path);
  Registers r;
  r.ax = 0x6C00;
  r.bx = 0x0002;  // read and write
  r.cx = 0;
  r.dx = c.action;
  r.ds = testing_support::kDataSegment;
  // Unlike open and create, function 6Ch takes the path at DS:SI; DX holds the action.
  r.si = 0;
  Registers out = int21(r);
  if (c.error) {
    expect_error(out, c.error, c.name);
  } else {
    ASSERT_FALSE(out.carry()) << "error " << out.ax;
    EXPECT_EQ(out.cx, c.taken);
    int21(0x3E00, out.ax);
  }
  // Looks at the host after both success and failure, so a refused call that still created or
  // emptied the file is noticed.
  const fs::path file = drive_ / fs::path(c.path).filename();
  if (!c.contents) {
    EXPECT_FALSE(fs::exists(file));
  } else {
    auto bytes = read_host_file(fs::path(c.path).filename());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.contents);
  }
}

// Action 10h succeeds for a missing file and gives 50h for an existing one. In 13h the low digit 3
// is no valid action, so the call fails with error 1 and creates nothing, although its high digit
// asks for creation.
INSTANTIATE_TEST_SUITE_P(
    Actions, ExtendedOpenTest,
    ::testing::Values(ExtendedOpenCase{"OpensWhatIsThere", "OLD.TXT", 0x01, 0, 1, "old"},
                      ExtendedOpenCase{"EmptiesWhatIsThere", "OLD.TXT", 0x12, 0, 3, ""},
                      ExtendedOpenCase{"CreatesWhatIsMissing", "NEW.TXT", 0x10, 0, 2, ""},
                      ExtendedOpenCase{"RefusesWhatIsThere", "OLD.TXT", 0x10, 0x50, 0, "old"},
                      ExtendedOpenCase{"RefusesWhatIsMissing", "NEW.TXT", 0x01, 0x02, 0, nullptr},
                      ExtendedOpenCase{"RefusesAnUnknownAction", "NEW.TXT", 0x13, 0x01, 0,
                                       nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

// 67h gives a program more than the 20 handles of its PSP, in a block of its own, and
// takes the table back into the PSP once the handles past 20 are closed.
TEST_F(DosFilesTest, SetHandleCountGrowsTheTableIntoABlockAndBack) {
  write_host_file("A.TXT", "a");
  const uint16_t psp = dos().current_psp();
  // The list of memory blocks is kept to show that growing adds exactly one block and that
  // shrinking gives it back.
  const auto blocks_before = chain();
  ASSERT_FALSE(int21(0x6700, 30).carry());
  machine::ProgramSegmentPrefix p =
      machine::load_struct<machine::ProgramSegmentPrefix>(memory(), machine::linear(psp, 0));
  EXPECT_EQ(testing_support::value(p.handle_count), 30);
  // The PSP holds a far pointer to the handle table, so the table can move without the program's
  // handles changing.
  const platform::FarPtr table = p.handle_table;
  EXPECT_NE(table.segment, psp);  // a block of its own
  EXPECT_EQ(chain().size(), blocks_before.size() + 1);
  std::vector<uint16_t> opened;
  for (;;) {
    Registers r = open_path("A.TXT", 0);
    if (r.carry()) break;
    opened.push_back(r.ax);
  }
  // Handles 5 to 29 are 25 files. ASSERT stops here because the lines below need entries in the
  // list.
  ASSERT_GT(opened.size(), 20u);  // handles the PSP's own table would not hold
  EXPECT_EQ(opened.back(), 29);
  // Shrinking to 20 would drop handles 20 to 29 while they are open, so it is refused and the
  // table stays as it is.
  expect_error(int21(0x6700, 20), 0x0004, "handles past 20 are open");
  for (uint16_t h : opened) {
    // Handles 5 to 19 stay open on purpose; they have to survive the move back into the PSP.
    if (h >= 20) int21(0x3E00, h);
  }
  ASSERT_FALSE(int21(0x6700, 5).carry());  // fewer than 20 is 20
  p = machine::load_struct<machine::ProgramSegmentPrefix>(memory(), machine::linear(psp, 0));
  EXPECT_EQ(testing_support::value(p.handle_count), 20);
  EXPECT_EQ(platform::FarPtr(p.handle_table).segment, psp);
  EXPECT_EQ(chain(), blocks_before);                    // the block went back
  EXPECT_FALSE(int21(0x4400, opened.front()).carry());  // what was open stays open
}

}  // namespace
