// TVK.EXE for DOS as the image tool makes it from a linker image: the fixed part where
// the native file has it, every hooked vector's slot a jump to its routine's thunk, no
// native entry, and a header DOS loads right behind the PSP.
#include <gtest/gtest.h>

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

constexpr uint16_t kBase = driver::kImageSize;

void put_word(Bytes& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
uint16_t word_at(const Bytes& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// A linker image of `size` bytes at kBase: the header, thunks at kBase + 0x20, the entry
// at kBase + 0x100, the resident part ending 0x200 bytes before the end.
Bytes raw_image(uint16_t size) {
  Bytes raw(size, 0x90);
  std::memcpy(raw.data(), "TVKR", 4);
  put_word(raw, 4, kBase + 0x100);                                 // entry
  put_word(raw, 6, kBase + 0x20);                                  // thunks
  put_word(raw, 8, static_cast<uint16_t>(kBase + size - 0x200));   // resident end
  put_word(raw, 10, static_cast<uint16_t>(kBase + size));          // load end
  put_word(raw, 12, static_cast<uint16_t>(kBase + size));          // memory end
  put_word(raw, 14, static_cast<uint16_t>(kBase + size - 0x200));  // stack top
  return raw;
}

Bytes real_exe(const Bytes& raw, std::string& error) {
  return tools::build_real_driver_exe(raw, DriverBuild::kClean, {}, error);
}

machine::MzHeader header_of(const Bytes& file) {
  machine::MzHeader h{};
  std::memcpy(&h, file.data(), sizeof h);
  return h;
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
  const std::size_t block = std::size_t{16} * header_of(file).header_paragraphs;
  for (const driver::HookStub& stub : driver::kHookStubs) {
    SCOPED_TRACE("INT " + std::to_string(stub.interrupt_number));
    const std::size_t at = block + stub.stub_offset;
    ASSERT_EQ(file[at], 0xE9);  // JMP NEAR
    const auto target = static_cast<uint16_t>(stub.stub_offset + 3 + word_at(file, at + 1));
    EXPECT_EQ(target, kBase + 0x20 + tools::kRealThunkStride * stub.routine);
  }
}

TEST(DosImageTest, EntersTheCompiledStartWithoutTheNativeMarker) {
  std::string error;
  const Bytes file = real_exe(raw_image(0x2000), error);
  ASSERT_FALSE(file.empty()) << error;
  const machine::MzHeader h = header_of(file);
  EXPECT_EQ(h.cs, 0);
  EXPECT_EQ(h.ip, kBase + 0x100);
  EXPECT_EQ(h.ss, 0);
  EXPECT_EQ(h.sp, kBase + 0x2000 - 0x200);
  const std::size_t block = std::size_t{16} * h.header_paragraphs;
  const auto prefix = platform::kEntryMarkerPrefix;
  EXPECT_FALSE(std::search(file.begin(), file.end(), prefix.begin(), prefix.end()) != file.end());
  // The native entry area holds a jump to the compiled start.
  ASSERT_EQ(file[block + driver::kEntryOffset], 0xE9);
  EXPECT_EQ(static_cast<uint16_t>(driver::kEntryOffset + 3 +
                                  word_at(file, block + driver::kEntryOffset + 1)),
            kBase + 0x100);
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
                    BadRaw{"linked_elsewhere", [](Bytes& r) { put_word(r, 10, kBase); }},
                    BadRaw{"entry_in_the_fixed_part", [](Bytes& r) { put_word(r, 4, 0x100); }},
                    BadRaw{"past_the_largest_file",
                           [](Bytes& r) {
                             r.resize(common::kMaxDosDriverFileSize);
                             put_word(r, 10, static_cast<uint16_t>(kBase + r.size()));
                             put_word(r, 12, static_cast<uint16_t>(kBase + r.size()));
                           }}),
    [](const testing::TestParamInfo<BadRaw>& case_info) {
      return std::string(case_info.param.name);
    });

}  // namespace
