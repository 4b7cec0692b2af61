// The MZ writer: header fields, the native entry with its real-mode stub, and files it
// builds loading through DOS's loader.
#include "tools/mz_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "machine/dos/program_image.h"
#include "platform/native.h"
#include "support/dos_fixture.h"

namespace {

using testing_support::kTestProgramId;

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble.
// The file must hold at least sizeof(MzHeader) bytes.
machine::MzHeader header_of(const std::vector<uint8_t>& file) {
  machine::MzHeader h{};
  std::memcpy(&h, file.data(), sizeof h);
  return h;
}

// Laid out as TVK.EXE is: data at image offset 0, the entry in the middle, 20h header
// paragraphs, no relocations.
tools::MzLayout driver_like() {
  tools::MzLayout layout;
  // 1300h bytes leave room for the entry code at 0800h and for a stack that starts at 12FEh, the
  // last word of the image.
  layout.image.assign(0x1300, 0);
  layout.image[0] = 0x5A;  // first byte of the data block
  layout.entry = {0x0000, 0x0800};
  layout.stack = {0x0000, 0x12FE};
  layout.min_extra_paragraphs = 0x10;
  // FFFFh as the maximum asks DOS for the largest block it can give.
  layout.max_extra_paragraphs = 0xFFFF;
  layout.program_id = kTestProgramId;
  return layout;
}

TEST(MzWriterTest, HeaderDescribesTheImage) {
  tools::MzLayout layout = driver_like();
  // Relocations are written offset first, the reverse of `entry` and `stack`. The second one is
  // 0020:0004, image offset 204h.
  layout.relocations = {{0x0010, 0x0000}, {0x0004, 0x0020}};
  std::vector<uint8_t> file = tools::build_mz(layout);
  machine::MzHeader h = header_of(file);
  const std::size_t total = 0x200 + 0x1300;
  ASSERT_EQ(file.size(), total);
  EXPECT_EQ(testing_support::value(h.signature), 0x5A4D);
  // The total is 1500h = 5376 bytes: ten full pages of 512 and 256 bytes more. The page count
  // rounds up to 11, and the last page holds 256.
  EXPECT_EQ(testing_support::value(h.pages), (total + 511) / 512);
  EXPECT_EQ(testing_support::value(h.last_page_bytes), total % 512);
  EXPECT_EQ(testing_support::value(h.header_paragraphs), 0x20);
  EXPECT_EQ(testing_support::value(h.min_extra), 0x10);
  EXPECT_EQ(testing_support::value(h.max_extra), 0xFFFF);
  EXPECT_EQ(testing_support::value(h.ss), 0x0000);
  EXPECT_EQ(testing_support::value(h.sp), 0x12FE);
  EXPECT_EQ(testing_support::value(h.cs), 0x0000);
  EXPECT_EQ(testing_support::value(h.ip), 0x0800);
  EXPECT_EQ(testing_support::value(h.relocation_count), 2);
  EXPECT_EQ(testing_support::value(h.relocation_table), 0x1C);
  // Two entries of 4 bytes from 1Ch end at 24h. Each is stored as offset, then segment, low byte
  // first.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 0x1C, file.begin() + 0x24),
            (std::vector<uint8_t>{0x10, 0x00, 0x00, 0x00, 0x04, 0x00, 0x20, 0x00}));
  EXPECT_EQ(file[0x200], 0x5A);  // the image right behind the header
  // Feeds the file to the machine's own parser, so that writer and loader are held to the same
  // layout.
  auto image = machine::parse_program(file, static_cast<uint32_t>(file.size()));
  // Must be an ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(machine::entry_program(*image, file), kTestProgramId);
}

TEST(MzWriterTest, EntryCarriesTheMarkerAndAStubThatPrintsAndExitsWithOne) {
  std::vector<uint8_t> file = tools::build_mz(driver_like());
  // A file offset: 200h bytes of header, then 0800h into the image.
  const std::size_t entry = 0x200 + 0x800;
  std::vector<uint8_t> marker(platform::kEntryMarkerSize);
  platform::write_entry_marker(marker, kTestProgramId);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + entry, file.begin() + entry + marker.size()),
            marker);
  // The marker's short jump lands right behind it, on the stub.
  EXPECT_EQ(file[entry], 0xEB);
  // A short jump counts its displacement from the end of the 2-byte instruction, hence the 2.
  EXPECT_EQ(2 + file[entry + 1], platform::kEntryMarkerSize);
  const std::size_t stub = entry + platform::kEntryMarkerSize;
  // 14 is the length of `code` below, since the text follows the stub directly. If the stub
  // changes length, this number must change with it.
  const uint16_t message = 0x0800 + platform::kEntryMarkerSize + 14;  // relative to CS
  const std::vector<uint8_t> code = {0x0E,
                                     0x1F,
                                     0xBA,
                                     static_cast<uint8_t>(message),
                                     static_cast<uint8_t>(message >> 8),
                                     0xB4,
                                     0x09,
                                     0xCD,
                                     0x21,
                                     0xB8,
                                     0x01,
                                     0x4C,
                                     0xCD,
                                     0x21};
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + stub, file.begin() + stub + code.size()), code);
  // The dollar sign ends the string for DOS's print function and is not printed.
  const std::string text = "This program needs the Tavrik virtual PC.\r\n$";
  // The entry segment is 0, so an offset from CS is also an image offset, and adding the 200h
  // header bytes gives the place in the file.
  EXPECT_EQ(
      std::string(file.begin() + 0x200 + message, file.begin() + 0x200 + message + text.size()),
      text);
  EXPECT_EQ(tools::native_entry_size(), platform::kEntryMarkerSize + code.size() + text.size());
}

// The two refusals have different exception types: invalid_argument for a header too small for its
// relocations, out_of_range for an entry that does not fit the image.
TEST(MzWriterTest, RefusesWhatCannotBeWritten) {
  tools::MzLayout layout = driver_like();
  layout.header_paragraphs = 2;  // 32 bytes: the fixed part and one relocation at most
  // The table starts at 1Ch, so two entries would end at 24h, 36 bytes into a 32-byte header.
  layout.relocations = {{0, 0}, {2, 0}};
  EXPECT_THROW(tools::build_mz(layout), std::invalid_argument);
  // Starts from a valid layout again, so that the entry is the sole reason for the second throw.
  layout = driver_like();
  // Leaves 10h bytes of image. The stub code alone takes 14 of them, and its marker and text have
  // to fit as well.
  layout.entry = {0x0000, 0x12F0};  // the stub would run past the image
  EXPECT_THROW(tools::build_mz(layout), std::out_of_range);
}

class MzWriterLoadTest : public testing_support::DosFixture {};

TEST_F(MzWriterLoadTest, WrittenFileRunsThroughTheLoader) {
  tools::MzLayout layout = driver_like();
  // Relocation adds the load segment to the word already there. With zero in place, the result is
  // the load segment itself.
  layout.image[0x10] = 0x00;
  layout.image[0x11] = 0x00;
  layout.relocations = {{0x0010, 0x0000}};
  write_host_file("TVK.EXE", tools::build_mz(layout));
  platform::Registers entry;
  uint8_t data = 0;
  uint16_t relocated = 0;
  // Runs when the loaded program gets control. Registers are copied first, as the loader left
  // them.
  program_.set(testing_support::kChildEntryRoutine, [&](platform::Cpu& cpu) {
    entry = cpu;
    data = cpu.read8(cpu.cs, 0);
    relocated = cpu.read16(cpu.cs, 0x10);
  });
  ASSERT_FALSE(exec("TVK.EXE").carry());
  // DS points to the PSP at entry. The PSP takes 100h bytes, 10h paragraphs, and the image
  // follows: a PSP at 1000h means a load segment of 1010h.
  const uint16_t load = static_cast<uint16_t>(entry.ds + 0x10);
  EXPECT_EQ(entry.cs, load);
  EXPECT_EQ(entry.ip, 0x0800);
  EXPECT_EQ(entry.ss, load);
  EXPECT_EQ(entry.sp, 0x12FE);
  EXPECT_EQ(data, 0x5A);
  EXPECT_EQ(relocated, load);
}

}  // namespace
