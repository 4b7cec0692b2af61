// A drive that fails on purpose (write fault, full disk, a folder refusing new names),
// and the file services whose answers depend on the drive's state: free space, open
// files, creating new and temporary files, a handle's date and time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/dos/dos_clock.h"
#include "support/dos_fixture.h"

namespace {

using machine::DriveFaults;
using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;

namespace fs = std::filesystem;

class DosDriveFaultsTest : public DosFixture {
 protected:
  // Twelve bytes, the size later checks compare with to show that the file was left alone. It is
  // also the only entry in the drive folder at the start.
  DosDriveFaultsTest() { write_host_file("OLD.TXT", "old contents"); }
  Registers on_path(uint16_t ax, std::string_view path, uint16_t cx = 0) {
    put_string(0, path);
    return int21(ax, 0, cx, 0);
  }
  // A value-returning function cannot use ASSERT, so a failed create is only recorded and the
  // error code comes back as if it were a handle.
  uint16_t create_ok(std::string_view path) {
    Registers r = create_path(path);
    EXPECT_FALSE(r.carry()) << path << " error " << r.ax;
    return r.ax;
  }
};

// A write fault is a critical error: with an INT 24h handler that answers "fail" the
// write fails, and 59h names the write fault.
TEST_F(DosDriveFaultsTest, WriteFaultFailsTheWriteWithCarry) {
  // AL = 3 is the "fail" answer of an INT 24h handler. The vector must point at the stub before
  // the write that faults.
  program_.set(1, [](platform::Cpu& cpu) { cpu.set_al(3); });
  testing_support::TestProgram::point_vector(*machine_, 0x24, program_.place_stub(*machine_, 1));
  DriveFaults faults;
  // The first 512 bytes stay below 600; the second write would reach 1024 and crosses it. It fails
  // whole, so the file ends at 512 bytes and not at 600.
  faults.write_fault_after = 600;
  dos().drive().set_faults(faults);
  uint16_t h = create_ok("NEW.TXT");
  Registers first = write_handle(h, std::vector<uint8_t>(512, 'a'));
  EXPECT_FALSE(first.carry());
  EXPECT_EQ(first.ax, 512);
  Registers second = write_handle(h, std::vector<uint8_t>(512, 'b'));
  EXPECT_TRUE(second.carry());
  // 53h says that INT 24h answered "fail"; the cause itself, write fault 1Dh, comes from 59h.
  EXPECT_EQ(second.ax, 0x0053);
  EXPECT_EQ(int21(0x5900, 0).ax, 0x001D);
  int21(0x3E00, h);
  EXPECT_EQ(read_host_file("NEW.TXT").size(), 512u);  // what was written before the fault
  EXPECT_EQ(read_host_file("OLD.TXT").size(), 12u);
}

TEST_F(DosDriveFaultsTest, FullDiskCutsWritesShortWithoutCarryAndFreeSpaceShowsIt) {
  DriveFaults faults;
  faults.free_bytes = 1000;
  dos().drive().set_faults(faults);
  uint16_t h = create_ok("NEW.TXT");
  Registers w = write_handle(h, std::vector<uint8_t>(1500, 'a'));
  EXPECT_FALSE(w.carry());
  // DOS reports a full disk by a count in AX smaller than the one asked for, with carry clear.
  // Here 1000 of 1500 bytes fit, and the next write gets 0.
  EXPECT_EQ(w.ax, 1000);
  Registers more = write_handle(h, {'b'});
  EXPECT_FALSE(more.carry());
  EXPECT_EQ(more.ax, 0);
  // Overwriting what is there takes no new room.
  int21(0x4200, h, 0, 0);
  EXPECT_EQ(write_handle(h, std::vector<uint8_t>(10, 'c')).ax, 10);
  int21(0x3E00, h);
  std::vector<uint8_t> expected(1000, 'a');
  std::fill(expected.begin(), expected.begin() + 10, 'c');
  EXPECT_EQ(read_host_file("NEW.TXT"), expected);

  faults.free_bytes = 10u << 20;
  dos().drive().set_faults(faults);
  Registers space = int21(0x3600, 0, 0, 0);
  // 36h returns sectors per cluster in AX, bytes per sector in CX and free clusters in BX.
  const uint32_t cluster = uint32_t{space.ax} * space.cx;
  // The two bounds together pin BX to the free bytes divided by the cluster size, rounded down,
  // whatever that size is. With 2 KiB clusters it would be 5120. The 64-bit product cannot
  // overflow.
  EXPECT_LE(uint64_t{space.bx} * cluster, 10u << 20);
  EXPECT_GT(uint64_t{space.bx} * cluster + cluster, 10u << 20);
}

TEST_F(DosDriveFaultsTest, AReportedSizeStandsInForTheHostsAndAFullDiskStillShows) {
  // 100 MiB in 2 KiB clusters; the host's own file system is far larger or smaller.
  dos().drive().set_reported_space(machine::DriveSpace{100u << 20, 30u << 20});
  Registers space = int21(0x3600, 0, 0, 0);
  ASSERT_EQ(space.cx, 512);
  EXPECT_EQ(space.ax, 4);
  // 100 MiB is 51200 clusters of 2048 bytes and 30 MiB is 15360, so both counts fit a 16-bit
  // register.
  EXPECT_EQ(space.dx, (100u << 20) / 2048);
  EXPECT_EQ(space.bx, (30u << 20) / 2048);

  DriveFaults faults;
  faults.free_bytes = 4096;
  dos().drive().set_faults(faults);
  // The simulated full disk wins over the 30 MiB reported as free: 4096 bytes are two clusters.
  EXPECT_EQ(int21(0x3600, 0, 0, 0).bx, 2);
}

// Create, create new, temporary file, make folder and rename each need a new directory entry, and
// each must answer 5, access denied.
TEST_F(DosDriveFaultsTest, AFolderRefusingNewNamesRefusesEveryWayOfMakingOne) {
  DriveFaults faults;
  faults.refuse_new_entries = true;
  dos().drive().set_faults(faults);
  EXPECT_EQ(create_path("NEW.TXT").ax, 0x0005);
  EXPECT_EQ(on_path(0x5B00, "NEW.TXT").ax, 0x0005);
  EXPECT_EQ(on_path(0x5A00, "").ax, 0x0005);
  EXPECT_EQ(on_path(0x3900, "NEWDIR").ax, 0x0005);
  EXPECT_EQ(rename_path("OLD.TXT", "NEW.TXT").ax, 0x0005);
  // The count is still one, OLD.TXT, so no refused call left an entry behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(drive_), fs::directory_iterator()), 1);
  // An existing file may still be emptied and written.
  uint16_t h = create_ok("OLD.TXT");
  EXPECT_EQ(write_handle(h, {'n', 'e', 'w'}).ax, 3);
  int21(0x3E00, h);
  EXPECT_EQ(read_host_file("OLD.TXT"), (std::vector<uint8_t>{'n', 'e', 'w'}));
}

TEST_F(DosDriveFaultsTest, OpenFilesAreNeitherDeletedNorRenamed) {
  // Even a handle opened for reading only holds the name, and the lower-case spelling must lead to
  // the same file.
  Registers open = open_path("old.txt", 0);
  ASSERT_FALSE(open.carry());
  EXPECT_EQ(on_path(0x4100, "OLD.TXT").ax, 0x0005);
  EXPECT_EQ(rename_path("OLD.TXT", "NEW.TXT").ax, 0x0005);
  // Closing the handle is what lifts the refusal; the same rename then succeeds, and so does a
  // delete.
  int21(0x3E00, open.ax);
  EXPECT_FALSE(rename_path("OLD.TXT", "NEW.TXT").carry());
  EXPECT_FALSE(on_path(0x4100, "NEW.TXT").carry());
  EXPECT_FALSE(fs::exists(drive_ / "NEW.TXT"));
}

TEST_F(DosDriveFaultsTest, CreateNewRefusesAnExistingName) {
  // 50h means the file exists. Unlike 3Ch, which would empty it, 5Bh must leave its 12 bytes in
  // place.
  EXPECT_EQ(on_path(0x5B00, "OLD.TXT").ax, 0x0050);
  EXPECT_EQ(read_host_file("OLD.TXT").size(), 12u);
  Registers r = on_path(0x5B00, "FRESH.TXT");
  ASSERT_FALSE(r.carry());
  int21(0x3E00, r.ax);
  EXPECT_TRUE(fs::exists(drive_ / "FRESH.TXT"));
}

TEST_F(DosDriveFaultsTest, TemporaryFilesGetNewNamesAppendedToTheGivenFolder) {
  fs::create_directory(drive_ / "TMP");
  std::vector<std::string> names;
  // The folder as given, and the backslash DOS adds when it is missing.
  for (auto [dir, prefix] : {std::pair{"TMP\\", "TMP\\"}, std::pair{"C:\\TMP", "C:\\TMP\\"}}) {
    // Zeroing the buffer removes the name left by the previous pass and makes sure the string read
    // back from it ends.
    put_bytes(0, std::vector<uint8_t>(32, 0));
    Registers r = on_path(0x5A00, dir);
    ASSERT_FALSE(r.carry()) << dir;
    int21(0x3E00, r.ax);
    std::string full = reinterpret_cast<const char*>(get_bytes(0, 32).data());
    // A name is eight characters without an extension, so "TMP\" gives 12 in all and "C:\TMP\"
    // gives 15. The size is asserted first because the substr calls below count back from the end.
    ASSERT_EQ(full.size(), std::string(prefix).size() + 8) << full;
    EXPECT_EQ(full.substr(0, full.size() - 8), prefix);
    std::string name = full.substr(full.size() - 8);
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF"), std::string::npos) << name;
    EXPECT_TRUE(fs::exists(drive_ / "TMP" / name)) << full;
    names.push_back(name);
  }
  // The first file still exists when the second is made, so its name must not be given out again.
  EXPECT_NE(names[0], names[1]);
}

TEST_F(DosDriveFaultsTest, HandleDateAndTimeAreSetKeptAtCloseAndReadBack) {
  uint16_t h = create_ok("STAMP.TXT");
  write_handle(h, {'x'});
  const uint16_t date = machine::pack_dos_date(1990, 1, 2);
  // DOS keeps seconds in steps of two, so an even value comes back unchanged where an odd one
  // would lose a second.
  const uint16_t time = machine::pack_dos_time(3, 4, 6);
  // The stamp is set after the write, with the time in CX and the date in DX. Closing must not
  // replace it with the current time.
  Registers set = int21(0x5701, h, time, date);
  EXPECT_FALSE(set.carry());
  int21(0x3E00, h);
  const auto host = fs::last_write_time(drive_ / "STAMP.TXT");
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(host).time_since_epoch());
  // The packed form holds the date in the high word and the time in the low word.
  EXPECT_EQ(machine::packed_host_time(seconds.count()), uint32_t{date} << 16 | time);

  Registers open = open_path("STAMP.TXT", 0);
  // A fresh handle is asked, so the answer cannot come from state kept with the closed one.
  Registers get = int21(0x5700, open.ax);
  EXPECT_FALSE(get.carry());
  EXPECT_EQ(get.cx, time);
  EXPECT_EQ(get.dx, date);
  // An unknown subfunction is error 1, invalid function; a handle that was never opened is error
  // 6, invalid handle.
  EXPECT_EQ(int21(0x5702, open.ax).ax, 0x0001);
  EXPECT_EQ(int21(0x5700, 99).ax, 0x0006);
}

}  // namespace
