// The port log: kept only once a reader has taken it, capped, and counting what the cap
// dropped since power-on so that a reader can tell how many of its writes are missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/io_bus.h"

namespace {

using machine::IoBus;

void write_many(IoBus& bus, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) bus.out(0x80, static_cast<uint8_t>(i));
}

TEST(PortLog, NothingIsKeptBeforeAReaderTakesTheLog) {
  IoBus bus;
  write_many(bus, 5);
  EXPECT_FALSE(bus.logging());
  EXPECT_TRUE(bus.take_log().empty());
  EXPECT_TRUE(bus.logging());
  bus.out(0x3D4, 0x0E);
  bus.out(0x3D5, 0x07);
  const std::vector<machine::PortWrite> log = bus.take_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].port, 0x3D4);
  EXPECT_EQ(log[0].value, 0x0E);
  EXPECT_EQ(log[1].port, 0x3D5);
  EXPECT_EQ(log[1].value, 0x07);
  EXPECT_TRUE(bus.take_log().empty());  // each write is taken once
}

TEST(PortLog, DroppedWritesCountOnAcrossTakes) {
  IoBus bus;
  bus.take_log();
  write_many(bus, IoBus::kLogLimit + 3);
  EXPECT_EQ(bus.take_log().size(), IoBus::kLogLimit);
  EXPECT_EQ(bus.dropped_log_entries(), 3u);
  write_many(bus, IoBus::kLogLimit + 2);
  EXPECT_EQ(bus.take_log().size(), IoBus::kLogLimit);
  EXPECT_EQ(bus.dropped_log_entries(), 5u);
}

}  // namespace
