// Block moves and writes in the CGA's and MDA's memory (scrolling, clearing) leave the
// memory and the snow count exactly as the same bytes taken one at a time would, through
// the window's mirrors and at its edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/video/cga_mda_adapter.h"

namespace {

using machine::AdapterKind;
using machine::CgaMdaAdapter;

// The adapter in 80x25 text with the video on, its beam in the picture at `clock`, so
// that every CPU write snows on the CGA; the memory filled with a pattern.
void set_up(CgaMdaAdapter& a, AdapterKind kind) {
  const uint16_t base = kind == AdapterKind::kMda ? 0x3B4 : 0x3D4;
  const std::vector<uint8_t> crtc = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06,
                                     0x19, 0x1C, 0x02, 0x07, 0x06, 0x07};
  for (std::size_t r = 0; r < crtc.size(); ++r) {
    a.port_out(base, static_cast<uint8_t>(r));
    a.port_out(static_cast<uint16_t>(base + 1), crtc[r]);
  }
  a.port_out(static_cast<uint16_t>(base + 4), 0x09);  // 80-column text, video on
  const uint32_t window = kind == AdapterKind::kMda ? 0xB0000 : 0xB8000;
  for (uint32_t i = 0; i < 0x8000; ++i) a.memory_write(window + i, static_cast<uint8_t>(i * 13));
}

struct CgaTransfer {
  std::string name;
  AdapterKind kind;
  uint32_t from;
  uint32_t to;
  uint32_t count;
};

void expect_same(const CgaMdaAdapter& block, const CgaMdaAdapter& bytewise,
                 const std::string& what) {
  EXPECT_EQ(block.snow_count(), bytewise.snow_count()) << what;
  for (uint32_t a = 0xB0000; a < 0xC0000; ++a) {
    ASSERT_EQ(block.memory_peek(a), bytewise.memory_peek(a)) << what << " at " << a;
  }
}

class CgaBlockTest : public ::testing::TestWithParam<CgaTransfer> {};

TEST_P(CgaBlockTest, MoveAndWriteEqualByteByByte) {
  const CgaTransfer& t = GetParam();
  const uint64_t clock = 0;  // the first character clock of the first line: the picture
  CgaMdaAdapter block(t.kind, clock);
  CgaMdaAdapter bytewise(t.kind, clock);
  set_up(block, t.kind);
  set_up(bytewise, t.kind);

  block.memory_move(t.from, t.to, t.count);
  for (uint32_t i = 0; i < t.count; ++i) {
    bytewise.memory_write(t.to + i, bytewise.memory_read(t.from + i));
  }
  expect_same(block, bytewise, t.name + " move");

  std::vector<uint8_t> data(t.count);
  for (uint32_t i = 0; i < t.count; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  block.memory_write_block(t.to, data);
  for (uint32_t i = 0; i < t.count; ++i) bytewise.memory_write(t.to + i, data[i]);
  expect_same(block, bytewise, t.name + " write");
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, CgaBlockTest,
    ::testing::Values(
        CgaTransfer{"CgaScrollUp", AdapterKind::kCga, 0xB80A0, 0xB8000, 3840},
        CgaTransfer{"CgaScrollDown", AdapterKind::kCga, 0xB8000, 0xB80A0, 160},
        CgaTransfer{"CgaOverlapForward", AdapterKind::kCga, 0xB8100, 0xB8102, 300},
        CgaTransfer{"CgaThroughTheMirror", AdapterKind::kCga, 0xB8000, 0xBC010, 64},
        CgaTransfer{"CgaRoundTheMemoryEnd", AdapterKind::kCga, 0xBBF80, 0xB8000, 0x100},
        CgaTransfer{"CgaAcrossTheWindowEnd", AdapterKind::kCga, 0xBFF80, 0xB9000, 0x100},
        CgaTransfer{"CgaFromBelowTheWindow", AdapterKind::kCga, 0xB7F80, 0xB8200, 0x100},
        CgaTransfer{"MdaScrollUp", AdapterKind::kMda, 0xB00A0, 0xB0000, 3840},
        CgaTransfer{"MdaRoundTheMemoryEnd", AdapterKind::kMda, 0xB0F00, 0xB0100, 0x200}),
    [](const auto& p) { return p.param.name; });

}  // namespace
