// Block transfers through video memory (moves, block reads and writes, as scrolling and
// font loads use them) leave planes, latches and the CGA's snow count exactly as the
// same bytes taken one at a time would.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "machine/memory.h"
#include "machine/video/plane_memory.h"

namespace {

using machine::PlaneAccess;
using machine::PlaneMemory;

struct PlaneCase {
  std::string name;
  PlaneAccess access;
};

PlaneAccess text_mode() {
  PlaneAccess a;
  a.map_mask = 0x03;
  a.memory_mode = 0x02;    // odd/even
  a.mode = 0x10;           // odd/even reads
  a.miscellaneous = 0x0E;  // B8000h, chained odd/even
  a.bit_mask = 0xFF;
  a.vga = true;
  return a;
}

const std::vector<PlaneCase>& plane_cases() {
  static const std::vector<PlaneCase> kCases = [] {
    std::vector<PlaneCase> c;
    c.push_back({"TextMode", text_mode()});
    PlaneAccess all = text_mode();
    all.map_mask = 0x0F;
    c.push_back({"TextModeAllPlanes", all});
    PlaneAccess high = text_mode();
    high.read_map = 2;
    high.map_mask = 0x0C;
    c.push_back({"TextModeReadMap2", high});
    PlaneAccess font;  // the character generator: plane 2, sequential, at A0000h
    font.map_mask = 0x04;
    font.memory_mode = 0x06;
    font.read_map = 2;
    font.miscellaneous = 0x04;
    font.bit_mask = 0xFF;
    font.vga = true;
    c.push_back({"FontPlane", font});
    PlaneAccess latches = text_mode();
    latches.mode = 0x11;  // write mode 1: the latches as they are
    c.push_back({"WriteModeLatches", latches});
    PlaneAccess set_reset = text_mode();
    set_reset.enable_set_reset = 0x01;
    set_reset.set_reset = 0x01;
    c.push_back({"SetReset", set_reset});
    PlaneAccess masked = text_mode();
    masked.bit_mask = 0x0F;
    masked.data_rotate = 0x13;  // XOR with the latches, rotated by 3
    c.push_back({"BitMaskAndRotate", masked});
    PlaneAccess chain4;
    chain4.map_mask = 0x0F;
    chain4.memory_mode = 0x0E;
    chain4.miscellaneous = 0x05;  // A0000h, 64 KiB
    chain4.mode = 0x40;
    chain4.bit_mask = 0xFF;
    chain4.vga = true;
    c.push_back({"Chain4", chain4});
    PlaneAccess unchained = text_mode();
    unchained.miscellaneous = 0x0C;  // odd/even without the chain bit
    c.push_back({"OddEvenUnchained", unchained});
    PlaneAccess compare = text_mode();
    compare.mode = 0x18;  // read mode 1
    compare.color_dont_care = 0x0F;
    c.push_back({"ReadModeCompare", compare});
    PlaneAccess big = text_mode();
    big.miscellaneous = 0x02;  // A0000h, 128 KiB: the upper half sets offset bit 0
    c.push_back({"Window128K", big});
    return c;
  }();
  return kCases;
}

// Two plane memories with the same random contents and latches.
struct PlanePair {
  PlaneMemory block;
  PlaneMemory bytewise;
  explicit PlanePair(uint32_t seed) {
    std::mt19937 random(seed);
    PlaneAccess fill;
    fill.memory_mode = 0x06;
    fill.miscellaneous = 0x04;
    fill.bit_mask = 0xFF;
    for (int p = 0; p < PlaneMemory::kPlanes; ++p) {
      fill.map_mask = static_cast<uint8_t>(1u << p);
      for (uint32_t o = 0; o < PlaneMemory::kPlaneSize; ++o) {
        const auto v = static_cast<uint8_t>(random());
        block.write(0xA0000 + o, v, fill);
        bytewise.write(0xA0000 + o, v, fill);
      }
    }
    block.read(0xA0123, fill);
    bytewise.read(0xA0123, fill);
  }
  void expect_same(const std::string& what) const {
    for (int p = 0; p < PlaneMemory::kPlanes; ++p) {
      ASSERT_TRUE(std::ranges::equal(block.plane(p), bytewise.plane(p))) << what << ": plane " << p;
      EXPECT_EQ(block.latch(p), bytewise.latch(p)) << what << ": latch " << p;
    }
  }
};

struct Transfer {
  std::string name;
  uint32_t from;
  uint32_t to;
  uint32_t count;
};

// Each transfer is read against the window the access maps; some leave it.
const std::vector<Transfer>& transfers() {
  static const std::vector<Transfer> kTransfers = {
      {"ScrollUpOneRow", 0xB80A0, 0xB8000, 3840}, {"ScrollDownOneRow", 0xB8000, 0xB80A0, 160},
      {"OverlapForward", 0xB8100, 0xB8102, 300},  {"OddStart", 0xB8001, 0xB8205, 77},
      {"FontBlock", 0xA0000, 0xA4000, 8192},      {"AcrossTheWindowEnd", 0xBFF00, 0xB8000, 0x200},
      {"UpperHalfOf128K", 0xAFFF0, 0xB0010, 64},
  };
  return kTransfers;
}

class PlaneBlockTest : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(PlaneBlockTest, MoveEqualsByteByByte) {
  const PlaneAccess& a = GetParam().access;
  for (const Transfer& t : transfers()) {
    PlanePair pair(t.count);
    pair.block.move(t.from, t.to, t.count, a);
    for (uint32_t i = 0; i < t.count; ++i) {
      pair.bytewise.write(t.to + i, pair.bytewise.read(t.from + i, a), a);
    }
    pair.expect_same(t.name);
  }
}

TEST_P(PlaneBlockTest, BlockReadsAndWritesEqualByteByByte) {
  const PlaneAccess& a = GetParam().access;
  for (const Transfer& t : transfers()) {
    PlanePair pair(t.from);
    std::vector<uint8_t> block_read(t.count);
    std::vector<uint8_t> byte_read(t.count);
    pair.block.read_block(t.from, block_read, a);
    for (uint32_t i = 0; i < t.count; ++i) byte_read[i] = pair.bytewise.read(t.from + i, a);
    EXPECT_EQ(block_read, byte_read) << t.name;
    pair.expect_same(t.name + " read");

    std::vector<uint8_t> data(t.count);
    for (uint32_t i = 0; i < t.count; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    pair.block.write_block(t.to, data, a);
    for (uint32_t i = 0; i < t.count; ++i) pair.bytewise.write(t.to + i, data[i], a);
    pair.expect_same(t.name + " write");
  }
}

INSTANTIATE_TEST_SUITE_P(Accesses, PlaneBlockTest, ::testing::ValuesIn(plane_cases()),
                         [](const auto& p) { return p.param.name; });

// A device that records the order of its reads and writes.
class RecordingDevice : public machine::MemoryMappedDevice {
 public:
  uint8_t memory_read(uint32_t address) override {
    log.push_back("r" + std::to_string(address));
    return static_cast<uint8_t>(address);
  }
  void memory_write(uint32_t address, uint8_t value) override {
    log.push_back("w" + std::to_string(address) + "=" + std::to_string(value));
  }
  uint8_t memory_peek(uint32_t address) const override { return static_cast<uint8_t>(address); }
  std::vector<std::string> log;
};

struct MemoryMove {
  std::string name;
  uint32_t from;
  uint32_t to;
  uint32_t count;
};

class MemoryMoveTest : public ::testing::TestWithParam<MemoryMove> {};

// Against a reference of single-byte reads and writes: RAM overlaps (the destination
// just above the source repeats it), moves across the RAM/video and video/ROM
// boundaries, and the wrap at 1 MiB.
TEST_P(MemoryMoveTest, EqualsByteByByte) {
  const MemoryMove& m = GetParam();
  machine::Memory block;
  machine::Memory bytewise;
  RecordingDevice block_device;
  RecordingDevice bytewise_device;
  block.attach_video(&block_device);
  bytewise.attach_video(&bytewise_device);
  for (uint32_t a = 0; a < machine::kAddressSpace; a += 0x1000) {
    for (uint32_t i = 0; i < 0x100; ++i) {
      block.ram(a + i) = bytewise.ram(a + i) = static_cast<uint8_t>(a / 0x1000 + i);
    }
  }
  block.move(m.from, m.to, m.count);
  for (uint32_t i = 0; i < m.count; ++i) bytewise.write(m.to + i, bytewise.read(m.from + i));
  for (uint32_t a = 0; a < machine::kAddressSpace; ++a) {
    ASSERT_EQ(block.peek(a), bytewise.peek(a)) << m.name << " at " << a;
  }
  // A device sees the same accesses; its block defaults take them in the same order.
  EXPECT_EQ(block_device.log, bytewise_device.log) << m.name;
}

INSTANTIATE_TEST_SUITE_P(Moves, MemoryMoveTest,
                         ::testing::Values(MemoryMove{"RamDown", 0x1010, 0x1000, 200},
                                           MemoryMove{"RamUpOverlapping", 0x1000, 0x1003, 200},
                                           MemoryMove{"RamIntoVideo", 0x9FFF0, 0xA0000 - 8, 40},
                                           MemoryMove{"VideoIntoRam", 0xA0000 - 8, 0x2000, 40},
                                           MemoryMove{"VideoToVideo", 0xB8010, 0xB8000, 64},
                                           MemoryMove{"IntoRom", 0x3000, 0xBFFF8, 24},
                                           MemoryMove{"WrapAtOneMegabyte", 0xFFFF8, 0x4000, 24}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
