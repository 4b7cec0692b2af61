// TVK.EXE for DOS as the image tool makes it from a linker image: the fixed part where
// the native file has it, the code in a segment of its own behind it, every hooked
// vector's slot a far jump to its routine's thunk that DOS relocates, no native entry,
// and a header DOS loads right behind the PSP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/data_block.h"
#include "common/driver_file.h"
#include "driver/core/resident_layout.h"
#include "driver/core/startup_layout.h"
#include "machine/dos/mz_header.h"
#include "platform/native.h"
#include "tools/dos_image.h"
#include "tools/image_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tools::DriverBuild;

constexpr uint16_t kCodeSegment = driver::kImageSize / 16;  // relative to the load segment

void put_word(Bytes& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
uint16_t word_at(const Bytes& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

machine::MzHeader header_of(const Bytes& file) {
  machine::MzHeader h{};
  std::memcpy(&h, file.data(), sizeof h);
  return h;
}

// A linker image of `size` bytes linked at 0: the header, thunks at 0x20, the entry at
// 0x100, the resident part ending 0x200 bytes before the end, a 0x400-byte start-up
// stack behind the loaded bytes.
Bytes raw_image(uint16_t size) {
  Bytes raw(size, 0x90);
  std::memcpy(raw.data(), "TVKR", 4);
  put_word(raw, 4, 0x100);                                 // entry
  put_word(raw, 6, 0x20);                                  // thunks
  put_word(raw, 8, static_cast<uint16_t>(size - 0x200));   // resident end
  put_word(raw, 10, size);                                 // load end
  put_word(raw, 12, static_cast<uint16_t>(size + 0x400));  // memory end
  put_word(raw, 14, static_cast<uint16_t>(size + 0x400));  // start-up stack top
  return raw;
}

std::vector<machine::MzRelocation> relocations_of(const Bytes& file, const machine::MzHeader& h) {
  std::vector<machine::MzRelocation> r;
  for (std::size_t i = 0; i < h.relocation_count; ++i) {
    const std::size_t at = h.relocation_table + 4 * i;
    r.push_back({word_at(file, at), word_at(file, at + 2)});
  }
  return r;
}

// A JMP FAR at image offset `at` into the code's segment, its segment word relocated.
void expect_far_jump_to_code(const Bytes& file, uint16_t at, uint16_t target) {
  const machine::MzHeader h = header_of(file);
  const std::size_t block = std::size_t{16} * h.header_paragraphs;
  ASSERT_EQ(file[block + at], 0xEA);
  EXPECT_EQ(word_at(file, block + at + 1), target);
  EXPECT_EQ(word_at(file, block + at + 3), kCodeSegment);
  const std::vector<machine::MzRelocation> r = relocations_of(file, h);
  EXPECT_TRUE(std::any_of(r.begin(), r.end(),
                          [&](const machine::MzRelocation& m) {
                            return std::size_t{16} * m.segment + m.offset == at + 3u;
                          }))
      << "no relocation for the segment word at " << at + 3;
}

Bytes real_exe(const Bytes& raw, std::string& error) {
  return tools::build_real_driver_exe(raw, DriverBuild::kClean, {}, error);
}

TEST(DosImageTest, TheFixedPartLiesWhereTheNativeFileHasIt) {
  std::string error;
  const Bytes file = real_exe(raw_image(0x2000), error);
  ASSERT_FALSE(file.empty()) << error;
  const Bytes native = tools::build_driver_exe(DriverBuild::kClean, {});
  const std::size_t block = std::size_t{16} * header_of(native).header_paragraphs;
  EXPECT_EQ(header_of(file).header_paragraphs, header_of(native).header_paragraphs);
  // The data block and the font space, byte for byte.
  EXPECT_TRUE(std::equal(native.begin() + block, native.begin() + block + common::kDataBlockSize,
                         file.begin() + block));
  EXPECT_TRUE(std::equal(native.begin() + block + common::kFontSpaceOffset,
                         native.begin() + block + common::kFontSpaceOffset + common::kFontSpaceSize,
                         file.begin() + block + common::kFontSpaceOffset));
}

TEST(DosImageTest, EachHookSlotJumpsToItsRoutinesThunk) {
  std::string error;
  const Bytes file = real_exe(raw_image(0x2000), error);
  ASSERT_FALSE(file.empty()) << error;
  for (const driver::HookStub& stub : driver::kHookStubs) {
    SCOPED_TRACE("INT " + std::to_string(stub.interrupt_number));
    expect_far_jump_to_code(file, stub.stub_offset,
                            static_cast<uint16_t>(0x20 + tools::kRealThunkStride * stub.routine));
  }
}

TEST(DosImageTest, EntersTheCompiledStartWithoutTheNativeMarker) {
  std::string error;
  const Bytes file = real_exe(raw_image(0x2000), error);
  ASSERT_FALSE(file.empty()) << error;
  const machine::MzHeader h = header_of(file);
  EXPECT_EQ(h.cs, kCodeSegment);
  EXPECT_EQ(h.ip, 0x100);
  EXPECT_EQ(h.ss, kCodeSegment);
  EXPECT_EQ(h.sp, 0x2000 + 0x400);
  const auto prefix = platform::kEntryMarkerPrefix;
  EXPECT_FALSE(std::search(file.begin(), file.end(), prefix.begin(), prefix.end()) != file.end());
  // The native entry area holds a jump to the compiled start.
  expect_far_jump_to_code(file, driver::kEntryOffset, 0x100);
}

// The code's bytes lie right behind the fixed part, where its segment starts.
TEST(DosImageTest, TheCodeFollowsTheFixedPartOnItsSegment) {
  std::string error;
  Bytes raw = raw_image(0x2000);
  raw[0x1234] = 0xAB;
  const Bytes file = real_exe(raw, error);
  ASSERT_FALSE(file.empty()) << error;
  const std::size_t block = std::size_t{16} * header_of(file).header_paragraphs;
  EXPECT_EQ(file.size(), block + driver::kImageSize + raw.size());
  EXPECT_EQ(file[block + std::size_t{16} * kCodeSegment + 0x1234], 0xAB);
}

// With no extra memory asked for at all, DOS loads a program at the top of memory, away
// from its PSP: staying resident from the PSP on then kept none of the driver's code, and
// the next program loaded over it (a second TVK hung on a peer PC).
TEST(DosImageTest, AsksForMemoryBehindTheImageSoThatDosLoadsItLow) {
  std::string error;
  const Bytes file = real_exe(raw_image(0x2000), error);
  ASSERT_FALSE(file.empty()) << error;
  const machine::MzHeader h = header_of(file);
  EXPECT_FALSE(h.min_extra == 0 && h.max_extra == 0);
}

struct BadRaw {
  const char* name;
  void (*damage)(Bytes&);
};

class DosImageRefusesTest : public testing::TestWithParam<BadRaw> {};

TEST_P(DosImageRefusesTest, WithAMessage) {
  Bytes raw = raw_image(0x2000);
  GetParam().damage(raw);
  std::string error;
  EXPECT_TRUE(real_exe(raw, error).empty());
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosImageRefusesTest,
    testing::Values(BadRaw{"no_header", [](Bytes& r) { r[0] = 'X'; }},
                    BadRaw{"too_short", [](Bytes& r) { r.resize(8); }},
                    BadRaw{"linked_elsewhere",
                           [](Bytes& r) { put_word(r, 10, driver::kImageSize + 0x2000); }},
                    BadRaw{"entry_in_the_header", [](Bytes& r) { put_word(r, 4, 2); }},
                    BadRaw{"entry_past_the_code", [](Bytes& r) { put_word(r, 4, 0x2000); }},
                    BadRaw{"stack_in_the_loaded_bytes", [](Bytes& r) { put_word(r, 14, 0x1000); }},
                    BadRaw{"past_the_largest_file",
                           [](Bytes& r) {
                             r.resize(common::kMaxDosDriverFileSize);
                             put_word(r, 10, static_cast<uint16_t>(r.size()));
                             put_word(r, 12, static_cast<uint16_t>(r.size() + 0x400));
                             put_word(r, 14, static_cast<uint16_t>(r.size() + 0x400));
                           }}),
    [](const testing::TestParamInfo<BadRaw>& case_info) {
      return std::string(case_info.param.name);
    });

}  // namespace
