// CPU writes under the text modes' odd/even mapping land in the plane pair that the
// address's low bit picks, at the even offset, in the planes the map mask enables; the
// mapping follows every change of the registers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/video/plane_memory.h"

namespace {

using machine::PlaneAccess;
using machine::PlaneMemory;

PlaneAccess text_access(uint8_t map_mask, uint8_t miscellaneous) {
  PlaneAccess a;
  a.map_mask = map_mask;
  a.memory_mode = 0x02;  // odd/even
  a.mode = 0x10;         // odd/even reads
  a.miscellaneous = miscellaneous;
  a.bit_mask = 0xFF;
  a.vga = true;
  return a;
}

// What the hardware does with a CPU byte at `address` under chained odd/even.
struct Landing {
  bool inside = false;
  uint32_t offset = 0;
  uint8_t planes = 0;
};
Landing odd_even_landing(const PlaneAccess& a, uint32_t address) {
  static constexpr std::array<uint32_t, 4> kBase = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
  static constexpr std::array<uint32_t, 4> kSize = {0x20000, 0x10000, 0x8000, 0x8000};
  const auto map = static_cast<std::size_t>((a.miscellaneous >> 2) & 3);
  if (address < kBase[map] || address >= kBase[map] + kSize[map]) return {};
  const uint32_t o = address - kBase[map];
  const auto planes = static_cast<uint8_t>(a.map_mask & ((o & 1) != 0 ? 0x0A : 0x05));
  return {true, ((o & 0xFFFE) | ((o >> 16) & 1)) % PlaneMemory::kPlaneSize, planes};
}

struct MappingCase {
  std::string name;
  PlaneAccess access;
  std::vector<uint32_t> addresses;
};

class TextMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(TextMappingTest, WritesLandWhereOddEvenPutsThem) {
  const MappingCase& c = GetParam();
  PlaneMemory memory;
  std::array<std::vector<uint8_t>, PlaneMemory::kPlanes> expected;
  for (auto& p : expected) p.assign(PlaneMemory::kPlaneSize, 0);
  uint8_t value = 0x41;
  for (uint32_t address : c.addresses) {
    memory.write(address, value, c.access);
    const Landing l = odd_even_landing(c.access, address);
    for (int p = 0; p < PlaneMemory::kPlanes; ++p) {
      if (l.inside && ((l.planes >> p) & 1) != 0) expected[p][l.offset] = value;
    }
    ++value;
  }
  for (int p = 0; p < PlaneMemory::kPlanes; ++p) {
    const std::span<const uint8_t> plane = memory.plane(p);
    for (uint32_t o = 0; o < PlaneMemory::kPlaneSize; ++o) {
      ASSERT_EQ(plane[o], expected[p][o]) << c.name << ": plane " << p << " offset " << o;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Accesses, TextMappingTest,
    ::testing::Values(
        MappingCase{"CharactersAndAttributes",
                    text_access(0x03, 0x0E),
                    {0xB8000, 0xB8001, 0xB8F9E, 0xB8F9F, 0xBFFFE, 0xBFFFF, 0xB7FFF, 0xC0000}},
        MappingCase{"AllFourPlanes", text_access(0x0F, 0x0E), {0xB8000, 0xB8001, 0xB8123}},
        MappingCase{"UpperPlanePair", text_access(0x0C, 0x0E), {0xB8010, 0xB8011}},
        MappingCase{"NoPlaneEnabled", text_access(0x00, 0x0E), {0xB8010, 0xB8011}},
        MappingCase{
            "MonochromeWindow", text_access(0x03, 0x0A), {0xB0000, 0xB0001, 0xB7FFF, 0xB8000}},
        // The 128 KiB window: its upper half puts address bit 16 into offset bit 0.
        MappingCase{"Window128K",
                    text_access(0x03, 0x02),
                    {0xA0000, 0xA0001, 0xAFFFF, 0xB0000, 0xB0001, 0xBFFFE}}),
    [](const auto& p) { return p.param.name; });

// The mapping is the registers' of each write: a sequential font-plane write between two
// text writes goes where sequential addressing puts it.
TEST(TextMapping, FollowsEachChangeOfTheRegisters) {
  PlaneMemory memory;
  const PlaneAccess text = text_access(0x03, 0x0E);
  PlaneAccess font;
  font.map_mask = 0x04;
  font.memory_mode = 0x06;  // sequential
  font.read_map = 2;
  font.miscellaneous = 0x04;  // A0000h, 64 KiB
  font.bit_mask = 0xFF;
  font.vga = true;
  memory.write(0xB8003, 0x11, text);
  memory.write(0xA0003, 0x22, font);
  memory.write(0xB8004, 0x33, text);
  EXPECT_EQ(memory.at(1, 2), 0x11);
  EXPECT_EQ(memory.at(2, 3), 0x22);  // sequential: offset as it is, plane 2 only
  EXPECT_EQ(memory.at(0, 3), 0x00);
  EXPECT_EQ(memory.at(0, 4), 0x33);
  EXPECT_EQ(memory.at(1, 4), 0x00);
}

}  // namespace
