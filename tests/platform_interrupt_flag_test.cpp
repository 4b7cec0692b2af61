// The interrupt flag belongs to the processor a routine runs on: the driver's
// interrupts-off sections reach the implementation (a real CLI and POPF for DOS), not
// only the register copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/status/status_cells.h"
#include "platform/cpu.h"

namespace {

// Records the processor's own interrupt flag at every store; ports read as in a retrace.
class FlagTrackingCpu final : public platform::Cpu {
 public:
  struct Store {
    uint16_t offset;
    uint16_t value;
    bool interrupts_on;
  };
  bool processor_interrupts_on = true;
  std::vector<Store> stores;

  uint8_t read8(uint16_t, uint16_t) override { return 0; }
  uint16_t read16(uint16_t, uint16_t) override { return 0; }
  void write8(uint16_t, uint16_t off, uint8_t value) override {
    stores.push_back({off, value, processor_interrupts_on});
  }
  void write16(uint16_t, uint16_t off, uint16_t value) override {
    stores.push_back({off, value, processor_interrupts_on});
  }
  void read_block(uint16_t, uint16_t, std::span<uint8_t>) override {}
  void write_block(uint16_t, uint16_t, std::span<const uint8_t>) override {}
  void move_block(platform::FarPtr, platform::FarPtr, uint16_t) override {}
  uint8_t atomic8(uint16_t, uint16_t, platform::AtomicOp, uint8_t) override { return 0; }
  uint16_t atomic16(uint16_t, uint16_t, platform::AtomicOp, uint16_t) override { return 0; }
  uint8_t in8(uint16_t) override { return 0; }
  uint16_t in16(uint16_t) override { return 0; }
  void out8(uint16_t, uint8_t) override {}
  void out16(uint16_t, uint16_t) override {}
  // Whatever is waited for has come.
  uint8_t poll_in8(uint16_t, uint8_t bits, platform::PollUntil until, int) override {
    return until == platform::PollUntil::kAnySet ? bits : 0;
  }
  void interrupt(uint8_t) override {}
  void call_interrupt_handler(platform::FarPtr) override {}
  void call_far(platform::FarPtr) override {}
  void jump_far_on_return(platform::FarPtr) override {}
  void return_far_on_return(uint16_t) override {}
  void cli() override {
    processor_interrupts_on = false;
    set_flag(platform::kInterruptFlag, false);
  }
  void sti() override {
    processor_interrupts_on = true;
    set_flag(platform::kInterruptFlag, true);
  }
  void restore_interrupt_flag(uint16_t saved) override {
    processor_interrupts_on = (saved & platform::kInterruptFlag) != 0;
    set_flag(platform::kInterruptFlag, processor_interrupts_on);
  }
};

struct FlagCase {
  const char* name;
  bool on_before;
};

class DriverInterruptFlagTest : public testing::TestWithParam<FlagCase> {};

// A status cell is stored in a retrace with the processor's interrupts off, and the
// flag is as it was afterwards.
TEST_P(DriverInterruptFlagTest, ACellStoreTurnsTheProcessorsInterruptsOffAndBack) {
  FlagTrackingCpu cpu;
  cpu.set_flag(platform::kInterruptFlag, GetParam().on_before);
  cpu.processor_interrupts_on = GetParam().on_before;
  driver::put_cell_raw(cpu, driver::StatusScreen{0xB800, 0x3DA}, 0x0FA0, driver::Cell{'m', 0x1E});
  ASSERT_EQ(cpu.stores.size(), 1u);
  EXPECT_EQ(cpu.stores[0].offset, 0x0FA0);
  EXPECT_EQ(cpu.stores[0].value, 0x1E6D);
  EXPECT_FALSE(cpu.stores[0].interrupts_on);
  EXPECT_EQ(cpu.processor_interrupts_on, GetParam().on_before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverInterruptFlagTest,
                         testing::Values(FlagCase{"interrupts_on", true},
                                         FlagCase{"interrupts_off", false}),
                         [](const testing::TestParamInfo<FlagCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

}  // namespace
