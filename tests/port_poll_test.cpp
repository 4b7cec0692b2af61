// A port poll (poll_in8) against the loop of reads it stands for, run on a twin machine:
// the same answers, the same virtual time (to the part of a clock) and the same timer
// interrupts taken, from many phases of the beam, with interrupts on and off, at speeds
// whose accesses are several clocks, a fraction of one, and a small fraction of one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "machine/machine.h"
#include "support/test_program.h"

namespace {

using machine::AdapterKind;
using platform::Cpu;
using platform::PollUntil;
using testing_support::TestProgram;

constexpr uint32_t kTickCount = 0x46C;
constexpr int kRounds = 240;

struct PollCase {
  std::string name;
  AdapterKind adapter;
  uint16_t port;
  uint8_t bits;
  PollUntil until;
  bool interrupts;
  int limit;
};

void PrintTo(const PollCase& c, std::ostream* os) {
  *os << c.name;
}

struct SpeedCase {
  const char* name;
  uint64_t cpu_speed;
};

// What one poll came to: its last answer, the time after it, the ticks counted so far.
struct PollOutcome {
  uint8_t value;
  uint64_t clock;
  uint64_t parts;
  uint8_t ticks;
  friend bool operator==(const PollOutcome&, const PollOutcome&) = default;
};

uint8_t loop_of_reads(Cpu& cpu, uint16_t port, uint8_t bits, PollUntil until, int limit) {
  uint8_t value = 0xFF;
  for (int i = 0; i < limit; ++i) {
    value = cpu.in8(port);
    if (platform::poll_satisfied(value, bits, until)) break;
  }
  return value;
}

// Runs the rounds of a case on a fresh machine. Before each poll a different number of
// memory reads, so that the polls start at every phase of the beam; every eighth starts
// just before the next timer tick, so that the tick falls in the poll.
std::vector<PollOutcome> run_rounds(const PollCase& c, uint64_t cpu_speed, bool through_poll,
                                    int& ticks_in_polls) {
  TestProgram program;
  machine::MachineConfig config;
  config.adapter = c.adapter;
  config.cpu_speed = cpu_speed;
  config.drive = std::filesystem::temp_directory_path();
  auto m = std::make_unique<machine::Machine>(config, program.programs());
  m->power_on();
  std::vector<PollOutcome> outcomes;
  ticks_in_polls = 0;
  program.set(0, [&](Cpu& cpu) {
    if (c.interrupts) cpu.sti();
    for (int round = 0; round < kRounds; ++round) {
      uint64_t reads = static_cast<uint64_t>((round * 7) % 61);
      if (round % 8 == 0) {
        const uint64_t ahead_parts =
            (m->next_event_clock() - m->clock()) * m->parts_per_clock() - m->clock_parts();
        const uint64_t ahead = ahead_parts / machine::kInstructionParts;
        const auto early = static_cast<uint64_t>(round % 32);
        reads = ahead > early ? ahead - early : 0;
      }
      for (uint64_t i = 0; i < reads; ++i) cpu.read8(0x0040, 0x0000);
      const uint8_t ticks_before = m->memory().peek(kTickCount);
      const uint8_t value = through_poll ? cpu.poll_in8(c.port, c.bits, c.until, c.limit)
                                         : loop_of_reads(cpu, c.port, c.bits, c.until, c.limit);
      const uint8_t ticks = m->memory().peek(kTickCount);
      if (ticks != ticks_before) ++ticks_in_polls;
      outcomes.push_back({value, m->clock(), m->clock_parts(), ticks});
    }
  });
  TestProgram::point_vector(*m, 0x60, program.place_stub(*m, 0));
  m->run_interrupt(0x60, {});
  return outcomes;
}

class PortPollTest : public ::testing::TestWithParam<std::tuple<PollCase, SpeedCase>> {};

TEST_P(PortPollTest, AnswersAsItsLoopOfReadsDoesOnATwinMachine) {
  const PollCase& c = std::get<0>(GetParam());
  const uint64_t speed = std::get<1>(GetParam()).cpu_speed;
  int ticks_in_loops = 0;
  int ticks_in_polls = 0;
  const std::vector<PollOutcome> looped = run_rounds(c, speed, false, ticks_in_loops);
  const std::vector<PollOutcome> polled = run_rounds(c, speed, true, ticks_in_polls);
  ASSERT_EQ(polled.size(), looped.size());
  for (std::size_t i = 0; i < looped.size(); ++i) {
    ASSERT_EQ(polled[i], looped[i])
        << "round " << i << ": value " << int{polled[i].value} << " vs " << int{looped[i].value}
        << ", clock " << polled[i].clock << "+" << polled[i].parts << " vs " << looped[i].clock
        << "+" << looped[i].parts;
  }
  if (c.interrupts) {
    EXPECT_GT(ticks_in_loops, 0) << "no tick fell in a poll";
  }
}

constexpr int kLong = 0xFFFF;

constexpr SpeedCase kSpeeds[] = {
    {"Xt", machine::kCpuSpeedXt},
    {"486", machine::kCpuSpeed486},
    {"AHundredMillion", 100'000'000},
};

const PollCase kPollCases[] = {
    PollCase{"VgaUntilInactive", AdapterKind::kVga, 0x3DA, 0x01, PollUntil::kAnySet, true, kLong},
    PollCase{"VgaWhileInactiveInterruptsOff", AdapterKind::kVga, 0x3DA, 0x01, PollUntil::kAllClear,
             false, kLong},
    PollCase{"VgaUntilVerticalRetrace", AdapterKind::kVga, 0x3DA, 0x08, PollUntil::kAnySet, true,
             kLong},
    PollCase{"VgaUntilEitherInterruptsOff", AdapterKind::kVga, 0x3DA, 0x09, PollUntil::kAnySet,
             false, kLong},
    PollCase{"VgaCutShortByTheLimit", AdapterKind::kVga, 0x3DA, 0x08, PollUntil::kAnySet, true, 40},
    PollCase{"EgaWhileVerticalRetrace", AdapterKind::kEga, 0x3DA, 0x08, PollUntil::kAllClear, true,
             kLong},
    PollCase{"EgaMonoUntilInactive", AdapterKind::kEgaMono, 0x3BA, 0x01, PollUntil::kAnySet, true,
             kLong},
    PollCase{"EgaPortThatDoesNotAnswer", AdapterKind::kEga, 0x3BA, 0x01, PollUntil::kAllClear, true,
             50},
    PollCase{"PortWithoutADevice", AdapterKind::kVga, 0x2F0, 0x01, PollUntil::kAllClear, true, 50},
    PollCase{"CgaUntilInactive", AdapterKind::kCga, 0x3DA, 0x01, PollUntil::kAnySet, true, kLong},
    PollCase{"CgaUntilVerticalRetraceInterruptsOff", AdapterKind::kCga, 0x3DA, 0x08,
             PollUntil::kAnySet, false, kLong},
    PollCase{"MdaUntilVerticalSync", AdapterKind::kMda, 0x3BA, 0x80, PollUntil::kAllClear, true,
             kLong},
    PollCase{"MdaUntilHorizontalDrive", AdapterKind::kMda, 0x3BA, 0x01, PollUntil::kAnySet, true,
             kLong},
};

INSTANTIATE_TEST_SUITE_P(
    Adapters, PortPollTest,
    ::testing::Combine(::testing::ValuesIn(kPollCases), ::testing::ValuesIn(kSpeeds)),
    [](const ::testing::TestParamInfo<std::tuple<PollCase, SpeedCase>>& param) {
      return std::get<0>(param.param).name + "At" + std::get<1>(param.param).name;
    });

}  // namespace
