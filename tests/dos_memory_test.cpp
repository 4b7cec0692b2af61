// The memory control block chain: its layout after boot and INT 21h 48h, 49h, 4Ah, and
// the allocation strategy of 58h.
#include <gtest/gtest.h>

#include <string>

#include "machine/dos/dos_layout.h"
#include "support/dos_fixture.h"

namespace {

using testing_support::DosFixture;

class DosMemoryTest : public DosFixture {
 protected:
  uint16_t largest() {
    platform::Registers r = int21(0x4800, 0xFFFF);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 0x0008);
    return r.bx;
  }
};

TEST_F(DosMemoryTest, BootLeavesDosBlocksThenOneFreeBlockTo640K) {
  platform::Registers r = int21(0x5200);
  uint16_t first = memory().peek16(machine::linear(r.es, static_cast<uint16_t>(r.bx - 2)));
  EXPECT_EQ(first, dos().first_mcb());
  EXPECT_GE(machine::linear(first, 0), 0x0E00u);  // nothing of DOS's below 0E00h
  auto blocks = chain();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0][1], machine::kMcbOwnerDos);
  EXPECT_EQ(blocks[1][1], machine::kMcbOwnerFree);
  EXPECT_EQ(memory().peek(machine::linear(blocks[1][0], 0)), 'Z');
  EXPECT_EQ(blocks[1][0] + 1u + blocks[1][2], 0xA000u);
  EXPECT_EQ(largest(), blocks[1][2]);
}

TEST_F(DosMemoryTest, AllocateResizeAndFreeKeepTheChainConsistent) {
  const auto before = chain();
  const uint16_t free_before = largest();
  platform::Registers a = int21(0x4800, 0x0100);
  ASSERT_FALSE(a.carry());
  auto mcb =
      machine::load_struct<machine::MemoryControlBlock>(memory(), machine::linear(a.ax - 1, 0));
  EXPECT_EQ(testing_support::value(mcb.type), 'M');
  EXPECT_EQ(testing_support::value(mcb.owner), dos().current_psp());
  EXPECT_EQ(testing_support::value(mcb.size), 0x0100);
  EXPECT_EQ(largest(), free_before - 0x0101);

  platform::Registers r;
  r.ax = 0x4A00;
  r.es = a.ax;
  r.bx = 0x0200;  // grows into the free block behind it
  EXPECT_FALSE(int21(r).carry());
  platform::Registers b = int21(0x4800, 0x0010);
  ASSERT_FALSE(b.carry());
  EXPECT_EQ(b.ax, a.ax + 0x0201);

  r.bx = 0x0300;  // B is in the way now: the most A can have is what it has
  platform::Registers grown = int21(r);
  EXPECT_TRUE(grown.carry());
  EXPECT_EQ(grown.ax, 0x0008);
  EXPECT_EQ(grown.bx, 0x0200);

  r.bx = 0x0080;  // shrinking leaves a free block between A and B
  EXPECT_FALSE(int21(r).carry());
  EXPECT_EQ(chain().size(), before.size() + 3);

  for (uint16_t seg : {a.ax, b.ax}) {
    platform::Registers f;
    f.ax = 0x4900;
    f.es = seg;
    EXPECT_FALSE(int21(f).carry());
  }
  EXPECT_EQ(chain(), before);  // free neighbours merge back into one block
}

TEST_F(DosMemoryTest, FreeingSomethingThatIsNoBlockIsError9) {
  platform::Registers a = int21(0x4800, 0x0020);
  for (uint16_t seg : {static_cast<uint16_t>(a.ax + 1), uint16_t{0x5000}}) {
    platform::Registers f;
    f.ax = 0x4900;
    f.es = seg;
    platform::Registers out = int21(f);
    EXPECT_TRUE(out.carry());
    EXPECT_EQ(out.ax, 0x0009);
  }
}

TEST_F(DosMemoryTest, AllocatingTooMuchGivesError8AndTheLargestBlock) {
  uint16_t most = largest();
  platform::Registers r = int21(0x4800, static_cast<uint16_t>(most + 1));
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.bx, most);
  EXPECT_FALSE(int21(0x4800, most).carry());
  EXPECT_EQ(largest(), 0);
}

TEST_F(DosMemoryTest, AGrowThatCannotBeMetLeavesTheBlockAsLargeAsPossible) {
  platform::Registers a = int21(0x4800, 0x0010);
  platform::Registers b = int21(0x4800, 0x0010);
  platform::Registers free_a;
  free_a.ax = 0x4900;
  free_a.es = a.ax;
  ASSERT_FALSE(int21(free_a).carry());            // a hole of 10h paragraphs below B
  platform::Registers c = int21(0x4800, 0x0004);  // first fit: into the hole
  EXPECT_EQ(c.ax, a.ax);
  platform::Registers grow;
  grow.ax = 0x4A00;
  grow.es = c.ax;
  grow.bx = 0x0100;
  platform::Registers out = int21(grow);
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(out.ax, 0x0008);
  EXPECT_EQ(out.bx, 0x0010);  // up to B
  auto block = dos().arena().block_of(c.ax);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(uint16_t{block->header.size}, 0x0010);  // a copy: the field is packed
  EXPECT_EQ(block->mcb + 1u + block->header.size + 1u, b.ax + 0u);
}

struct StrategyCase {
  const char* name;
  uint16_t strategy;
  int hole;  // where 48h puts the block: 0 the low hole, 1 the small hole, 2 the top
};

class AllocationStrategyTest : public DosMemoryTest,
                               public ::testing::WithParamInterface<StrategyCase> {
 protected:
  uint16_t allocate(uint16_t paragraphs) {
    platform::Registers r = int21(0x4800, paragraphs);
    EXPECT_FALSE(r.carry());
    return r.ax;
  }
  void release(uint16_t segment) {
    platform::Registers f;
    f.ax = 0x4900;
    f.es = segment;
    EXPECT_FALSE(int21(f).carry());
  }
};

// Free memory: a hole of 40h paragraphs, one of 20h higher up, and the rest up to 640 KiB.
TEST_P(AllocationStrategyTest, AllocationTakesTheBlockTheStrategyChooses) {
  const StrategyCase& c = GetParam();
  const uint16_t low = allocate(0x40);
  allocate(0x10);
  const uint16_t small = allocate(0x20);
  allocate(0x10);
  release(low);
  release(small);
  EXPECT_FALSE(int21(0x5801, c.strategy).carry());
  EXPECT_EQ(int21(0x5800).ax, c.strategy);
  const uint16_t got = allocate(0x18);
  const uint16_t expected[] = {low, small, static_cast<uint16_t>(0xA000 - 0x18)};
  EXPECT_EQ(got, expected[c.hole]);
  auto block = dos().arena().block_of(got);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(uint16_t{block->header.size}, 0x18);
  EXPECT_EQ(uint16_t{block->header.owner}, dos().current_psp());
  EXPECT_TRUE(dos().arena().walk().has_value());  // the chain still holds together
  release(got);
  EXPECT_EQ(largest(), 0xA000 - 1 - chain().back()[0]);  // the top merged back whole
}

INSTANTIATE_TEST_SUITE_P(Strategies, AllocationStrategyTest,
                         ::testing::Values(StrategyCase{"FirstFit", 0x00, 0},
                                           StrategyCase{"BestFit", 0x01, 1},
                                           StrategyCase{"LastFit", 0x02, 2},
                                           StrategyCase{"BestFitUpperFirst", 0x41, 1},
                                           StrategyCase{"LastFitUpperOnly", 0x82, 2}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(DosMemoryTest, StrategyAndUpperMemoryLinkAnswerAsWithoutUpperMemory) {
  EXPECT_EQ(int21(0x5800).ax, 0x0000);  // first fit at boot
  for (uint16_t bad : {0x0003, 0x00C0, 0x0010, 0x0100}) {
    platform::Registers r = int21(0x5801, bad);
    EXPECT_TRUE(r.carry()) << bad;
    EXPECT_EQ(r.ax, 0x0001) << bad;
  }
  EXPECT_EQ(int21(0x5800).ax, 0x0000);  // unchanged
  platform::Registers link = int21(0x5802);
  EXPECT_FALSE(link.carry());
  EXPECT_EQ(link.al(), 0x00);                   // not linked
  EXPECT_FALSE(int21(0x5803, 0x0000).carry());  // unlinking what is not linked
  platform::Registers linked = int21(0x5803, 0x0001);
  EXPECT_TRUE(linked.carry());  // no upper memory to link
  EXPECT_EQ(linked.ax, 0x0001);
  EXPECT_TRUE(int21(0x5804).carry());
  EXPECT_EQ(dos().unmodelled().back(), "INT 21h AX=5804h");
}

}  // namespace
