// TVKCFG.EXE for DOS as the image tool makes it from a linker image of a code and a data
// segment: the load image as linked, entered at the compiled start, its stack in the data
// segment, no native entry; and what the tool refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/install_signature.h"
#include "config/program_layout.h"
#include "machine/dos/mz_header.h"
#include "platform/native.h"
#include "tools/dos_configurator_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kCodeBytes = 0x3000;
constexpr uint16_t kDataLoaded = 0x1000;
constexpr uint16_t kMemoryEnd = 0xFFF0;

void put_word(Bytes& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The header, the entry at 0x100 and thunks at 0x40 of the code; the data segment behind
// it with the signature of the fixed layout, its stack to the segment's end.
Bytes raw_image() {
  Bytes raw(kCodeBytes + kDataLoaded, 0x90);
  std::memcpy(raw.data(), "TVKS", 4);
  put_word(raw, 4, 0x100);            // entry
  put_word(raw, 6, 0x40);             // thunks
  put_word(raw, 8, kCodeBytes / 16);  // data paragraph
  put_word(raw, 10, kDataLoaded);     // data load end
  put_word(raw, 12, kMemoryEnd);      // memory end
  put_word(raw, 14, kMemoryEnd);      // stack top
  const std::size_t signature = kCodeBytes + config::kSignatureOffset;
  raw[signature] = common::kInstallSignatureLength;
  std::copy(common::kInstallSignature.begin(), common::kInstallSignature.end(),
            raw.begin() + static_cast<std::ptrdiff_t>(signature + 1));
  return raw;
}

machine::MzHeader header_of(const Bytes& file) {
  machine::MzHeader h{};
  std::memcpy(&h, file.data(), sizeof h);
  return h;
}

TEST(DosConfiguratorImageTest, LoadsTheLinkedImageWithItsStackInTheDataSegment) {
  std::string error;
  const Bytes raw = raw_image();
  const Bytes file = tools::build_real_configurator_exe(raw, error);
  ASSERT_FALSE(file.empty()) << error;
  const machine::MzHeader h = header_of(file);
  EXPECT_EQ(h.cs, 0);
  EXPECT_EQ(h.ip, 0x100);
  EXPECT_EQ(h.ss, kCodeBytes / 16);
  EXPECT_EQ(h.sp, kMemoryEnd);
  EXPECT_EQ(h.relocation_count, 0);
  // Room for the rest of the data segment, and never 0 (DOS would load it high).
  EXPECT_EQ(h.min_extra, (kMemoryEnd - kDataLoaded + 15) / 16);
  EXPECT_EQ(h.max_extra, h.min_extra);
  const std::size_t module = std::size_t{16} * h.header_paragraphs;
  ASSERT_EQ(file.size(), module + raw.size());
  EXPECT_TRUE(
      std::equal(raw.begin(), raw.end(), file.begin() + static_cast<std::ptrdiff_t>(module)));
  const auto prefix = platform::kEntryMarkerPrefix;
  EXPECT_TRUE(std::search(file.begin(), file.end(), prefix.begin(), prefix.end()) == file.end());
}

struct BadRaw {
  const char* name;
  void (*damage)(Bytes&);
};

class DosConfiguratorImageRefusesTest : public testing::TestWithParam<BadRaw> {};

TEST_P(DosConfiguratorImageRefusesTest, WithAMessage) {
  Bytes raw = raw_image();
  GetParam().damage(raw);
  std::string error;
  EXPECT_TRUE(tools::build_real_configurator_exe(raw, error).empty());
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Images, DosConfiguratorImageRefusesTest,
    testing::Values(BadRaw{"NoHeader", [](Bytes& b) { b[0] = 'X'; }},
                    BadRaw{"CutShort", [](Bytes& b) { b.resize(b.size() - 16); }},
                    BadRaw{"EntryInTheData", [](Bytes& b) { put_word(b, 4, kCodeBytes); }},
                    BadRaw{"StackPastTheMemory", [](Bytes& b) { put_word(b, 12, kDataLoaded); }},
                    BadRaw{"DataShorterThanTheLayout",
                           [](Bytes& b) {
                             b.resize(kCodeBytes + config::kImageSize - 16);
                             put_word(b, 10, config::kImageSize - 16);
                           }},
                    BadRaw{"NoSignature",
                           [](Bytes& b) { b[kCodeBytes + config::kSignatureOffset + 1] ^= 1; }}),
    [](const testing::TestParamInfo<BadRaw>& param) { return std::string(param.param.name); });

}  // namespace
