// The program loader: MZ header fields and COM images as DOS honours them, and every
// file that is no valid program refused with 0Bh before anything runs or stays allocated.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/dos/mz_header.h"
#include "platform/native.h"
#include "support/dos_fixture.h"

namespace {

using platform::Cpu;
using platform::Registers;
using testing_support::DosFixture;
using testing_support::kChildEntryRoutine;
using testing_support::kTestProgramId;

// An MZ file: header of `header_paragraphs`, relocation table at 1Ch, then the image.
struct MzFile {
  machine::MzHeader h{};
  std::vector<machine::MzRelocation> relocations;
  std::vector<uint8_t> image;

  std::vector<uint8_t> bytes(bool fix_size = true) {
    std::size_t header = std::size_t{h.header_paragraphs} * 16;
    std::size_t total = header + image.size();
    h.signature = machine::kMzSignature;
    if (fix_size) {
      h.pages = static_cast<uint16_t>((total + 511) / 512);
      h.last_page_bytes = static_cast<uint16_t>(total % 512);
    }
    h.relocation_count = static_cast<uint16_t>(relocations.size());
    if (h.relocation_table == 0) h.relocation_table = sizeof h;
    // The image appended, not copied in: GCC 12 at -O3 takes a copy of an image a case
    // emptied for a write past the end.
    std::vector<uint8_t> out(header, 0);
    out.insert(out.end(), image.begin(), image.end());
    std::memcpy(out.data(), &h, sizeof h);
    if (h.relocation_table + relocations.size() * 4 <= out.size()) {
      std::memcpy(out.data() + h.relocation_table, relocations.data(), relocations.size() * 4);
    }
    return out;
  }
};

std::vector<uint8_t> marker(uint8_t id = kTestProgramId) {
  std::vector<uint8_t> m(platform::kEntryMarkerSize);
  platform::write_entry_marker(m, id);
  return m;
}

// A valid EXE: entry 0010:0004, stack 0030:0200, two words to relocate.
MzFile sample_exe() {
  MzFile f;
  // 28 bytes of fixed header and two 4-byte relocations make 36, which needs three paragraphs of
  // 16.
  f.h.header_paragraphs = 3;  // the fixed part and the two relocations
  f.h.min_extra = 0x40;
  f.h.max_extra = 0x100;
  f.h.cs = 0x0010;
  f.h.ip = 0x0004;
  f.h.ss = 0x0030;
  f.h.sp = 0x0200;
  f.image.assign(0x400, 0);
  auto m = marker();
  // The marker must sit at the entry point: 0010:0004 is 10h * 16 + 4 = 104h in the image.
  std::copy(m.begin(), m.end(), f.image.begin() + 0x104);
  f.image[0x10] = 0x34;  // word 1234h at 0000:0010
  f.image[0x11] = 0x12;
  f.image[0x22] = 0x05;  // word 0005h at 0001:0012 (image offset 22h)
  f.image[0x23] = 0x00;
  // Each pair is offset, then segment. The second has a non-zero segment, so a loader that ignored
  // it would patch offset 12h instead of 22h.
  f.relocations = {{0x0010, 0x0000}, {0x0012, 0x0001}};
  return f;
}

class LoaderTest : public DosFixture {
 protected:
  LoaderTest() {
    // Default child routine: it notes that a program ran and copies its registers for checks after
    // exec returns. A test that sets its own routine under this id replaces it, and ran_ then
    // stays false.
    program_.set(kChildEntryRoutine, [this](Cpu& cpu) {
      ran_ = true;
      entry_ = cpu;
    });
  }
  bool ran_ = false;
  Registers entry_;
};

TEST_F(LoaderTest, ExeHeaderFieldsAreHonoured) {
  MzFile f = sample_exe();
  write_host_file("PROG.EXE", f.bytes());
  uint16_t reloc1 = 0, reloc2 = 0, block = 0;
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    entry_ = cpu;
    // DS holds the PSP at entry, and the image starts 100h bytes, or 10h paragraphs, after it.
    uint16_t load = static_cast<uint16_t>(cpu.ds + 0x10);
    reloc1 = memory().peek16(machine::linear(load, 0x10));
    reloc2 = memory().peek16(machine::linear(load + 1, 0x12));
    // The memory control block lies one paragraph below the PSP, with its size in paragraphs at
    // offset 3. It is read while the child runs, since the block is released when the child ends.
    block = memory().peek16(machine::linear(cpu.ds - 1, 3));
  });
  ASSERT_FALSE(exec("PROG.EXE").carry());
  const uint16_t psp = entry_.ds;
  const uint16_t load = static_cast<uint16_t>(psp + 0x10);
  EXPECT_EQ(entry_.es, psp);
  EXPECT_EQ(entry_.cs, load + 0x10);
  EXPECT_EQ(entry_.ip, 0x0004);
  EXPECT_EQ(entry_.ss, load + 0x30);
  EXPECT_EQ(entry_.sp, 0x0200);
  EXPECT_EQ(entry_.ax, 0);
  EXPECT_TRUE(entry_.flag(platform::kInterruptFlag));
  // Relocation adds the load segment to the word already in the image.
  EXPECT_EQ(reloc1, 0x1234 + load);
  EXPECT_EQ(reloc2, 0x0005 + load);
  EXPECT_EQ(block, 0x10 + 0x40 + 0x100);  // PSP, image, maximum allocation
}

TEST_F(LoaderTest, ExeGetsAllFreeMemoryUpToItsMaximumAndFailsBelowItsMinimum) {
  MzFile f = sample_exe();
  // FFFFh asks for as much memory as there is.
  f.h.max_extra = 0xFFFF;
  write_host_file("BIG.EXE", f.bytes());
  uint16_t block = 0;
  program_.set(kChildEntryRoutine,
               [&](Cpu& cpu) { block = memory().peek16(machine::linear(cpu.ds - 1, 3)); });
  // Asking for FFFFh paragraphs cannot succeed; DOS answers with the size of the largest free
  // block in BX.
  Registers largest = int21(0x4800, 0xFFFF);
  ASSERT_FALSE(exec("BIG.EXE").carry());
  // The environment (one paragraph and its header) comes out of the free memory first.
  EXPECT_EQ(block, largest.bx - 2);

  // F000h paragraphs are 960 KB, more than conventional memory can offer, so exec must fail with
  // error 8.
  f.h.min_extra = 0xF000;
  write_host_file("HUGE.EXE", f.bytes());
  const auto before = chain();
  Registers r = exec("HUGE.EXE");
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 0x0008);
  // An equal chain shows that the failed exec left no block behind, the environment included.
  EXPECT_EQ(chain(), before);
}

TEST_F(LoaderTest, ComImageLoadsAtPsp100h) {
  write_child("PROG.COM", {0xAA, 0xBB, 0xCC});
  std::vector<uint8_t> image;
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    entry_ = cpu;
    // Thirteen bytes are the ten of the entry marker and the three written after it.
    for (uint16_t i = 0; i < 13; ++i)
      image.push_back(memory().peek(machine::linear(cpu.cs, 0x100 + i)));
  });
  ASSERT_FALSE(exec("PROG.COM").carry());
  EXPECT_EQ(entry_.ip, 0x0100);
  // The stack starts at the top of the 64 KB segment, one word below its end.
  EXPECT_EQ(entry_.sp, 0xFFFE);
  std::vector<uint8_t> expected = marker();
  expected.insert(expected.end(), {0xAA, 0xBB, 0xCC});
  EXPECT_EQ(image, expected);
}

TEST_F(LoaderTest, ExeShorterThanItsHeaderSaysLoadsWhatTheFileHoldsAndZerosTheRest) {
  MzFile f = sample_exe();
  f.h.pages = 4;  // 2 KiB counted, the file holds the header and 400h bytes of image
  f.h.last_page_bytes = 0;
  write_host_file("SHORT.EXE", f.bytes(false));
  // Whatever lay in the free memory before, the missing part of the image reads as zeros.
  Registers largest = int21(0x4800, 0xFFFF);
  Registers block = int21(0x4800, largest.bx);
  for (uint32_t i = 0; i < uint32_t{largest.bx} * 16; ++i)
    memory().write(machine::linear(block.ax, 0) + i, 0xCC);
  int21(Registers{.ax = 0x4900, .es = block.ax});
  std::vector<uint8_t> tail;
  uint16_t block_size = 0;
  program_.set(kChildEntryRoutine, [&](Cpu& cpu) {
    ran_ = true;
    uint16_t load = static_cast<uint16_t>(cpu.ds + 0x10);
    for (uint16_t at = 0x3FE; at < 0x800 - 0x30; ++at)
      tail.push_back(memory().peek(machine::linear(load, at)));
    block_size = memory().peek16(machine::linear(cpu.ds - 1, 3));
  });
  ASSERT_FALSE(exec("SHORT.EXE").carry());
  EXPECT_TRUE(ran_);
  std::vector<uint8_t> expected(tail.size(), 0);
  EXPECT_EQ(tail, expected);
  // Memory is given for the image as the header counts it.
  EXPECT_EQ(block_size, 0x10 + (0x800 - 0x30) / 16 + 0x100);  // PSP, image, maximum
}

struct BadImage {
  const char* what;
  std::vector<uint8_t> bytes;
};

std::vector<BadImage> bad_images() {
  std::vector<BadImage> cases;
  auto exe = [](auto change, bool fix = true) {
    MzFile f = sample_exe();
    change(f);
    return f.bytes(fix);
  };
  cases.push_back({"header beyond the file", exe(
                                                 [](MzFile& f) {
                                                   f.h.header_paragraphs = 0x100;
                                                   f.image.clear();
                                                 },
                                                 false)});
  cases.push_back({"header larger than the image",
                   exe(
                       [](MzFile& f) {
                         f.image.resize(0x20);
                         f.h.pages = 1;
                         f.h.last_page_bytes = 0x10;  // 16 bytes in all, less than the header
                       },
                       false)});
  cases.push_back(
      {"relocation table outside the file", exe([](MzFile& f) { f.h.relocation_table = 0x7FF0; })});
  cases.push_back({"relocation outside the image", exe([](MzFile& f) {
                     f.relocations.push_back({0x0000, 0x0100});
                   })});
  cases.push_back({"entry outside the image", exe([](MzFile& f) { f.h.cs = 0x0100; })});
  cases.push_back(
      {"header smaller than its fixed part", exe([](MzFile& f) { f.h.header_paragraphs = 1; })});
  cases.push_back(
      {"last page count above 512", exe([](MzFile& f) { f.h.last_page_bytes = 600; }, false)});
  cases.push_back({"marker of an unknown program",
                   exe([](MzFile& f) { f.image[0x104 + platform::kEntryMarkerSize - 1] = 0xEE; })});
  cases.push_back({"exe name on a file without MZ header", {0xB4, 0x4C, 0xCD, 0x21}});
  cases.push_back({"empty file", {}});
  std::vector<uint8_t> big = marker();
  big.resize(0xFF01, 0x90);
  cases.push_back({"com larger than FF00h", big});
  return cases;
}

TEST_F(LoaderTest, InvalidProgramsAreRefusedWithInvalidFormatAndLeaveNothingAllocated) {
  const auto before = chain();
  for (const BadImage& c : bad_images()) {
    write_host_file("BAD.EXE", c.bytes);
    Registers r = exec("BAD.EXE");
    EXPECT_TRUE(r.carry()) << c.what;
    EXPECT_EQ(r.ax, 0x000B) << c.what;
    // Compared after each file, so a leaked block is reported against the case that caused it.
    EXPECT_EQ(chain(), before) << c.what;
  }
  EXPECT_FALSE(ran_);
  // The loader has to open a file before it can judge it; a slot still in use here would mean a
  // refusal path that did not close it.
  for (int slot = 3; slot < machine::FileTable::kSlots; ++slot) {
    EXPECT_FALSE(dos().files()[slot].in_use()) << "slot " << slot;
  }
}

TEST_F(LoaderTest, ExeWithoutTheMarkerRunsAsGuestCodeWithItsRelocations) {
  MzFile f = sample_exe();
  // At the entry 0010:0004: MOV AX,CS:[0080h] (a relocated word), then AX and CS into
  // 0040:00F0 and 00F2, then exit with code 7.
  const std::vector<uint8_t> code = {0x2E, 0xA1, 0x80, 0x00, 0xBB, 0x40, 0x00,
                                     0x8E, 0xDB, 0xA3, 0xF0, 0x00, 0x8C, 0x0E,
                                     0xF2, 0x00, 0xB8, 0x07, 0x4C, 0xCD, 0x21};
  // The code is longer than the marker and starts at the same place, so it replaces the marker
  // completely and the loader finds none.
  std::copy(code.begin(), code.end(), f.image.begin() + 0x104);
  // With CS at load + 10h, CS:0080h is image offset 100h + 80h = 180h, the word the code reads.
  f.relocations = {{0x0180, 0x0000}};
  f.image[0x180] = 0x05;
  f.image[0x181] = 0x00;
  write_host_file("GUEST.EXE", f.bytes());
  ASSERT_FALSE(exec("GUEST.EXE").carry());
  // 0040:00F0 is linear 400h + F0h = 4F0h. The values are still there after the child has ended
  // because low memory is not part of its block.
  const uint16_t relocated = memory().peek16(0x4F0);
  const uint16_t code_segment = memory().peek16(0x4F2);
  // CS minus 10h gives back the load segment, and the word held 5 before relocation.
  EXPECT_EQ(relocated, code_segment - 0x10 + 5);
  // Function 4Dh returns the exit code in AL and 0 in AH for a normal end.
  EXPECT_EQ(int21(0x4D00).ax, 0x0007);
}

TEST_F(LoaderTest, MissingProgramsAreNotFound) {
  Registers r = exec("NONE.COM");
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 0x0002);
  // A missing directory gives error 3, path not found, instead of error 2 for a missing file.
  r = exec("NODIR\\NONE.COM");
  EXPECT_EQ(r.ax, 0x0003);
  EXPECT_FALSE(ran_);
}

}  // namespace
