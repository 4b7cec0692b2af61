// Idle at the prompt, the machine meets a time the host asks for at the very access that
// reaches it, inside the BIOS timer tick and the keyboard wait too: the routines that take
// several accesses at once when nothing can happen within them must still stop at one
// that something falls due in. The timer keeps counting one tick per tick meanwhile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/bios_data_area.h"
#include "machine/machine.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;

struct StepCase {
  uint64_t step;       // clocks between the times asked for
  uint64_t cpu_speed;  // the machine's instructions per virtual second
  const char* speed_name;
};

// The most whole clocks past a time that the access reaching it can end: the longest
// native access is a port access.
uint64_t longest_access_clocks(uint64_t cpu_speed) {
  const machine::AccessTime t = machine::kPortAccessTime;
  const uint64_t parts_per_clock = machine::parts_per_clock_at(cpu_speed);
  return t.clocks + (t.parts + parts_per_clock - 1) / parts_per_clock;
}

// Once at the prompt, asks for a pause every `step` clocks over `ticks` timer ticks and
// records how far past the asked time each pause came.
class SteppingHost final : public machine::Host {
 public:
  SteppingHost(uint64_t step, uint64_t ticks) : step_(step), ticks_(ticks) {}

  machine::Directive on_pause(machine::Machine& m, machine::PauseReason reason) override {
    machine::Directive d;
    d.until_idle = false;
    if (!started_) {
      started_ = true;
      start_clock_ = m.clock();
      start_count_ = tick_count(m);
    } else {
      ++pauses_;
      if (reason != machine::PauseReason::kTimeReached) ++other_pauses_;
      latest_ = std::max(latest_, m.clock() - asked_);
    }
    if (m.clock() - start_clock_ >= ticks_ * machine::kClocksPerTick) {
      end_clock_ = m.clock();
      end_count_ = tick_count(m);
      d.stop = true;
      return d;
    }
    asked_ = m.clock() + step_;
    d.until_clock = asked_;
    return d;
  }

  uint64_t pauses() const { return pauses_; }
  uint64_t other_pauses() const { return other_pauses_; }
  uint64_t latest() const { return latest_; }
  uint64_t ticks_passed() const { return (end_clock_ - start_clock_) / machine::kClocksPerTick; }
  uint32_t ticks_counted() const { return end_count_ - start_count_; }

 private:
  static uint32_t tick_count(const machine::Machine& m) {
    const machine::Memory& memory = m.memory();
    constexpr uint32_t kAt = common::kBdaLinear + 0x6C;
    return memory.peek16(kAt) | (static_cast<uint32_t>(memory.peek16(kAt + 2)) << 16);
  }

  uint64_t step_;
  uint64_t ticks_;
  bool started_ = false;
  uint64_t asked_ = 0;
  uint64_t start_clock_ = 0;
  uint64_t end_clock_ = 0;
  uint32_t start_count_ = 0;
  uint32_t end_count_ = 0;
  uint64_t pauses_ = 0;
  uint64_t other_pauses_ = 0;
  uint64_t latest_ = 0;
};

class IdleWaitTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(IdleWaitTest, EveryAskedTimeIsMetAtTheAccessThatReachesIt) {
  const fs::path drive =
      fs::temp_directory_path() / ("tavrik-idle-wait-" + std::to_string(::getpid()));
  fs::create_directories(drive);
  machine::MachineConfig config;
  config.drive = drive;
  config.cpu_speed = GetParam().cpu_speed;
  machine::Machine m(config, {&shell::shell_program(), 1});
  // Twenty ticks: each step's phase against the tick moves on every tick, so the asked
  // times fall on every access of the timer routine and of the keyboard wait.
  constexpr uint64_t kTicks = 20;
  SteppingHost host(GetParam().step, kTicks);
  const machine::RunResult result = m.run(host);
  fs::remove_all(drive);

  ASSERT_TRUE(result.stopped_by_host) << result.fault_message;
  EXPECT_GT(host.pauses(), kTicks * machine::kClocksPerTick / GetParam().step / 2);
  EXPECT_EQ(host.other_pauses(), 0u);
  // The access that reaches the time ends less than its own length past.
  EXPECT_LT(host.latest(), longest_access_clocks(GetParam().cpu_speed));
  EXPECT_NEAR(static_cast<double>(host.ticks_counted()), static_cast<double>(host.ticks_passed()),
              1.0);
}

INSTANTIATE_TEST_SUITE_P(Steps, IdleWaitTest,
                         ::testing::Values(StepCase{7, machine::kCpuSpeed486, "486"},
                                           StepCase{11, machine::kCpuSpeed486, "486"},
                                           StepCase{19, machine::kCpuSpeed486, "486"},
                                           StepCase{7, machine::kCpuSpeedXt, "Xt"},
                                           StepCase{19, machine::kCpuSpeedXt, "Xt"}),
                         [](const auto& p) {
                           return "Every" + std::to_string(p.param.step) + "ClocksAt" +
                                  p.param.speed_name;
                         });

}  // namespace
