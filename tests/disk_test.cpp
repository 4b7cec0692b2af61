// INT 13h on the fixed disk, and DOS file data moving through it.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "common/bios_data_area.h"
#include "machine/bios/fixed_disk.h"
#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;
using testing_support::TestProgram;

// Sectors in host memory; a sector nobody wrote reads as its LBA in every byte.
class MemoryStore final : public machine::SectorStore {
 public:
  // An unwritten sector gives the low byte of its LBA, so a test can tell from one byte which
  // sector was read. The bad sector fails before the buffer is touched.
  uint8_t read_sector(uint32_t lba, std::span<uint8_t, machine::kSectorSize> out) override {
    if (lba == bad) return machine::kDiskSectorNotFound;
    auto it = sectors.find(lba);
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = it != sectors.end() ? it->second[i] : static_cast<uint8_t>(lba);
    }
    return machine::kDiskOk;
  }
  uint8_t write_sector(uint32_t lba, std::span<const uint8_t, machine::kSectorSize> in) override {
    if (lba == bad) return machine::kDiskSectorNotFound;
    // The first write to a sector creates its entry; from then on reads return the stored bytes
    // instead of the pattern.
    std::copy(in.begin(), in.end(), sectors[lba].begin());
    return machine::kDiskOk;
  }
  std::map<uint32_t, std::array<uint8_t, machine::kSectorSize>> sectors;
  // The default lies beyond any sector the tests address, so nothing fails until a test sets it.
  uint32_t bad = 0xFFFFFFFF;
};

class DiskTest : public DosFixture {
 protected:
  DiskTest() { machine_->disk().attach(&store_); }
  // The default DX means head 0 of the first fixed disk, 80h. The buffer is ES:BX, with ES fixed
  // to the test's data segment.
  Registers int13(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0x0080, uint16_t bx = 0) {
    Registers r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    r.bx = bx;
    r.es = kDataSegment;
    return machine_->run_interrupt(0x13, r);
  }
  uint8_t bda_status() const {
    return machine_->memory().peek(common::kBdaLinear + BDA_OFFSET(disk_status));
  }
  MemoryStore store_;
};

TEST_F(DiskTest, ParametersAndTypeDescribeTheGeometry) {
  const machine::DiskGeometry& g = machine_->disk().geometry();
  // Function 08h returns the highest numbers, not counts. Cylinders and heads start at 0 and need
  // one added; sectors start at 1 and do not.
  Registers p = int13(0x0800);
  EXPECT_FALSE(p.carry());
  EXPECT_EQ(p.ah(), 0);
  // Bits 6-7 of CL are bits 8-9 of the cylinder, hence the shift by two.
  uint32_t cylinders = (p.ch() | (p.cl() & 0xC0) << 2) + 1u;
  EXPECT_EQ(cylinders, g.cylinders);
  EXPECT_EQ(p.cl() & 0x3F, g.sectors);
  EXPECT_EQ(p.dh() + 1, g.heads);
  EXPECT_EQ(p.dl(), 1);
  Registers t = int13(0x1500);
  EXPECT_FALSE(t.carry());
  EXPECT_EQ(t.ah(), 0x03);
  EXPECT_EQ(static_cast<uint32_t>(t.cx) << 16 | t.dx, g.total());
  EXPECT_EQ(int13(0x1500, 0, 0x0081).ah(), 0x00);  // no such drive
}

TEST_F(DiskTest, ReadAndWriteAddressSectorsByCylinderHeadAndSector) {
  // Cylinder 300 (bits 8-9 in CL), head 5, sector 7.
  const uint16_t cx = static_cast<uint16_t>((300 & 0xFF) << 8 | (300 >> 2 & 0xC0) | 7);
  // Sectors count from 1, so sector 7 adds 6: the LBA is 4805 * 63 + 6 = 302721, and its low byte,
  // 81h, is what the unwritten sector reads as. In CX, cylinder 300 = 12Ch gives CH = 2Ch and CL =
  // 40h + 7 = 47h.
  const uint32_t lba = (300u * 16 + 5) * 63 + 6;
  Registers r = int13(0x0202, cx, 0x0580, 0x0000);
  ASSERT_FALSE(r.carry());
  EXPECT_EQ(r.al(), 2);
  EXPECT_EQ(get_bytes(0, 1)[0], static_cast<uint8_t>(lba));
  EXPECT_EQ(get_bytes(512, 1)[0], static_cast<uint8_t>(lba + 1));
  put_bytes(0x2000, std::vector<uint8_t>(512, 0xAB));
  EXPECT_FALSE(int13(0x0301, cx, 0x0580, 0x2000).carry());
  EXPECT_EQ(store_.sectors.at(lba)[511], 0xAB);
  // The counter goes by sectors, not calls: the single read call asked for two.
  EXPECT_EQ(machine_->disk().reads(), 2u);
  EXPECT_EQ(machine_->disk().writes(), 1u);
}

TEST_F(DiskTest, ErrorsSetCarryAndStatusAsABiosDoes) {
  struct Case {
    const char* what;
    uint16_t ax, cx, dx;
    uint8_t status;
  };
  // LBA 0 is cylinder 0, head 0, sector 1, the address the unreadable case uses.
  store_.bad = 0;
  for (Case c : {Case{"sector 0", 0x0201, 0x0000, 0x0080, 0x04},
                 Case{"head beyond the disk", 0x0201, 0x0001, 0x1080, 0x04},
                 Case{"no sectors", 0x0200, 0x0001, 0x0080, 0x01},
                 Case{"unreadable sector", 0x0201, 0x0001, 0x0080, 0x04},
                 Case{"second fixed disk", 0x0201, 0x0001, 0x0081, 0x01},
                 Case{"diskette drive", 0x0201, 0x0001, 0x0000, 0x80},
                 Case{"unknown function", 0x4100, 0x0000, 0x0080, 0x01}}) {
    Registers r = int13(c.ax, c.cx, c.dx);
    EXPECT_TRUE(r.carry()) << c.what;
    EXPECT_EQ(r.ah(), c.status) << c.what;
    EXPECT_EQ(bda_status(), c.status) << c.what;
    // Function 01h asks drive 80h each time, yet reports failures of the other drives too: there
    // is one status for all fixed-disk calls, and a non-zero one sets carry again.
    Registers s = int13(0x0100);  // the last status, again
    EXPECT_EQ(s.ah(), c.status) << c.what;
    EXPECT_TRUE(s.carry()) << c.what;
  }
  // A reset succeeds and clears the stored status, so function 01h then returns without carry.
  EXPECT_FALSE(int13(0x0000).carry());
  EXPECT_EQ(bda_status(), 0x00);
  EXPECT_FALSE(int13(0x0100).carry());
}

class DosDiskTrafficTest : public DosFixture {};

TEST_F(DosDiskTrafficTest, FileReadsAndWritesGoThroughInt13h) {
  std::vector<uint8_t> data(1300);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i ^ 0x5A);
  write_host_file("BOOK.TXT", data);
  // The old vector, offset word first and segment second, must be read before the hook goes in;
  // otherwise the hook would chain to itself.
  platform::FarPtr bios{memory().peek16(0x13 * 4 + 2), memory().peek16(0x13 * 4)};
  std::map<uint8_t, int> calls;
  program_.set(1, [&](platform::Cpu& cpu) {  // a hook that counts and chains to the BIOS
    ++calls[cpu.ah()];
    cpu.jump_far_on_return(bios);
  });
  TestProgram::point_vector(*machine_, 0x13, program_.place_stub(*machine_, 1));

  Registers open = open_path("BOOK.TXT", 2);
  ASSERT_FALSE(open.carry());
  Registers r = read_handle(open.ax, 1300, 0x2000);
  EXPECT_EQ(r.ax, 1300);
  EXPECT_EQ(get_bytes(0x2000, 1300), data);
  // 1300 bytes are two full sectors and 276 bytes of a third, each fetched by its own call. The
  // hook was in place before the open, so this also shows that opening read nothing through
  // function 02h.
  EXPECT_EQ(calls[0x02], 3);  // three sectors touched
  EXPECT_EQ(calls[0x03], 0);

  calls.clear();
  // From offset 510, two bytes fall in the first sector and two in the second.
  int21(0x4200, open.ax, 0, 510);
  write_handle(open.ax, {1, 2, 3, 4});  // straddles sectors 0 and 1: read-modify-write each
  EXPECT_EQ(calls[0x02], 2);
  EXPECT_EQ(calls[0x03], 2);
  // The handle is closed before the host file is compared, after the write counts have been
  // checked, so those calls came from the write itself.
  int21(0x3E00, open.ax);
  std::vector<uint8_t> expected = data;
  std::copy_n(std::vector<uint8_t>{1, 2, 3, 4}.begin(), 4, expected.begin() + 510);
  EXPECT_EQ(read_host_file("BOOK.TXT"), expected);
}

TEST_F(DosDiskTrafficTest, ProgramLoadsReadThroughInt13hToo) {
  write_child("CHILD.COM");
  platform::FarPtr bios{memory().peek16(0x13 * 4 + 2), memory().peek16(0x13 * 4)};
  int reads = 0;
  program_.set(1, [&](platform::Cpu& cpu) {
    if (cpu.ah() == 0x02) ++reads;
    cpu.jump_far_on_return(bios);
  });
  TestProgram::point_vector(*machine_, 0x13, program_.place_stub(*machine_, 1));
  // The child does nothing, so any read counted comes from loading it.
  program_.set(testing_support::kChildEntryRoutine, [](platform::Cpu&) {});
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_EQ(reads, 1);
}

}  // namespace
