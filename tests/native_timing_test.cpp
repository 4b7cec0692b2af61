// What native routines' accesses cost in virtual time at each speed setting: a memory
// access as much as a guest instruction, a port access as much as a guest IN, so the
// same work costs a tenth at ten times the speed; and the interrupt points of their
// accesses stay where the events fall due, the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/test_program.h"
#include "support/virtual_time.h"

namespace {

using platform::Cpu;
using testing_support::parts_since;
using testing_support::TestProgram;
using testing_support::VirtualMoment;

constexpr uint16_t kGuestSegment = 0x2000;
constexpr uint32_t kTickCount = 0x46C;

struct SpeedCase {
  const char* name;
  uint64_t cpu_speed;
};

// A booted machine at a speed whose test routine 0 (INT 60h) runs `body`.
class TimedMachine {
 public:
  explicit TimedMachine(uint64_t cpu_speed) {
    machine::MachineConfig config;
    config.drive = std::filesystem::temp_directory_path();
    config.cpu_speed = cpu_speed;
    machine_ = std::make_unique<machine::Machine>(config, program_.programs());
    machine_->power_on();
  }
  machine::Machine& machine() { return *machine_; }
  TestProgram& program() { return program_; }
  // Guest code at 2000:offset, reached through `vector`.
  void place_guest(uint8_t vector, uint16_t offset, const std::vector<uint8_t>& code) {
    machine_->memory().load(machine::linear(kGuestSegment, offset), code);
    TestProgram::point_vector(*machine_, vector, {kGuestSegment, offset});
  }
  void run(TestProgram::Body body, bool interrupts_on) {
    program_.set(0, std::move(body));
    TestProgram::point_vector(*machine_, 0x60, program_.place_stub(*machine_, 0));
    platform::Registers in;
    in.flags = interrupts_on ? 0x0202 : 0x0002;
    machine_->run_interrupt(0x60, in);
  }

 private:
  TestProgram program_;
  std::unique_ptr<machine::Machine> machine_;
};

// `count` copies of an instruction, then IRET.
std::vector<uint8_t> repeated(std::vector<uint8_t> instruction, int count) {
  std::vector<uint8_t> code;
  for (int i = 0; i < count; ++i) code.insert(code.end(), instruction.begin(), instruction.end());
  code.push_back(0xCF);
  return code;
}

// --- At one setting: a native access against a guest instruction ---

class NativeAgainstGuestTest : public ::testing::TestWithParam<SpeedCase> {};

// Guest code of n and of 2n instructions, entered and left the same way, differ by n
// instructions' time; n native accesses of the same kind must take just that.
TEST_P(NativeAgainstGuestTest, AMemoryAccessCostsAGuestInstructionAndAPortAccessAGuestIn) {
  constexpr int kCount = 3000;
  TimedMachine t(GetParam().cpu_speed);
  t.place_guest(0x61, 0x0000, repeated({0x90}, kCount));      // NOP
  t.place_guest(0x62, 0x2000, repeated({0x90}, 2 * kCount));  // NOP
  t.place_guest(0x63, 0x5000, repeated({0xEC}, kCount));      // IN AL,DX
  t.place_guest(0x64, 0x7000, repeated({0xEC}, 2 * kCount));  // IN AL,DX
  machine::Machine& m = t.machine();
  uint64_t guest_instructions = 0;
  uint64_t guest_ins = 0;
  uint64_t native_reads = 0;
  uint64_t native_port_reads = 0;
  const auto parts_of = [&m](const std::function<void()>& work) {
    const VirtualMoment start = testing_support::now(m);
    work();
    return parts_since(m, start);
  };
  t.run(
      [&](Cpu& cpu) {
        cpu.dx = 0x0061;
        guest_instructions =
            parts_of([&] { cpu.interrupt(0x62); }) - parts_of([&] { cpu.interrupt(0x61); });
        guest_ins = parts_of([&] { cpu.interrupt(0x64); }) - parts_of([&] { cpu.interrupt(0x63); });
        native_reads = parts_of([&] {
          for (int i = 0; i < kCount; ++i) cpu.read8(0x1000, static_cast<uint16_t>(i));
        });
        native_port_reads = parts_of([&] {
          for (int i = 0; i < kCount; ++i) cpu.in8(0x61);
        });
      },
      false);
  EXPECT_EQ(native_reads, kCount * machine::kInstructionParts);
  EXPECT_EQ(native_reads, guest_instructions);
  EXPECT_EQ(native_port_reads, guest_ins);
  EXPECT_EQ(native_port_reads, kCount * (machine::kGuestPortAccessClocks * m.parts_per_clock() +
                                         machine::kInstructionParts));
}

constexpr SpeedCase kGuestSpeeds[] = {
    {"Xt", machine::kCpuSpeedXt},
    {"At286", machine::kCpuSpeed286},
    {"At486", machine::kCpuSpeed486},
    {"AtAThousandMillion", 1'000'000'000},
};
INSTANTIATE_TEST_SUITE_P(Speeds, NativeAgainstGuestTest, ::testing::ValuesIn(kGuestSpeeds),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Across settings ---

// Memory work only: reads, writes and a block move, with interrupts off.
uint64_t clocks_of_memory_work(uint64_t cpu_speed) {
  TimedMachine t(cpu_speed);
  uint64_t clocks = 0;
  t.run(
      [&](Cpu& cpu) {
        const uint64_t start = t.machine().clock();
        for (int i = 0; i < 200'000; ++i) {
          const auto at = static_cast<uint16_t>(i);
          cpu.write8(0x1000, at, static_cast<uint8_t>(cpu.read8(0x1000, at) + 1));
        }
        for (int i = 0; i < 20; ++i) cpu.move_block({0x1000, 0}, {0x3000, 0}, 0xF000);
        clocks = t.machine().clock() - start;
      },
      false);
  return clocks;
}

TEST(NativeTimingAcrossSpeeds, TheSameWorkTakesATenthOfTheClocksAtTenTimesTheSpeed) {
  const uint64_t at_286 = clocks_of_memory_work(machine::kCpuSpeed286);
  const uint64_t at_ten_times = clocks_of_memory_work(10 * machine::kCpuSpeed286);
  // 400,000 single accesses and 20 moves of 30,721 accesses each (a word each, and one).
  constexpr double kAccesses = 400'000 + 20 * 30'721;
  EXPECT_NEAR(static_cast<double>(at_286),
              kAccesses * machine::kPitHz / static_cast<double>(machine::kCpuSpeed286), 1.0);
  EXPECT_NEAR(static_cast<double>(at_ten_times), static_cast<double>(at_286) / 10, 1.0);
}

TEST(NativeTimingAcrossSpeeds, AtMaxAnAccessCostsAsAtTheHostRateNamedForIt) {
  TimedMachine t(machine::kHostCpuSpeed);
  machine::Machine& m = t.machine();
  EXPECT_EQ(m.parts_per_clock(), machine::kHostSpeedNativeRate);
  uint64_t parts = 0;
  t.run(
      [&](Cpu& cpu) {
        const VirtualMoment start = testing_support::now(m);
        for (int i = 0; i < 1000; ++i) cpu.read8(0x1000, static_cast<uint16_t>(i));
        parts = parts_since(m, start);
      },
      false);
  EXPECT_EQ(parts, 1000 * machine::kInstructionParts);
}

// A device read after memory accesses sees the time they reached: port 61h's refresh bit
// toggles every 18 clocks of the time the read is made at.
TEST(NativeTimingAcrossSpeeds, APortReadSeesTheTimeTheMemoryAccessesBeforeItReached) {
  TimedMachine t(machine::kCpuSpeed486);
  machine::Machine& m = t.machine();
  int toggles_seen = 0;
  t.run(
      [&](Cpu& cpu) {
        bool last = false;
        for (int round = 0; round < 400; ++round) {
          const int reads = (round * 37) % 1000;
          for (int i = 0; i < reads; ++i) cpu.read8(0x1000, static_cast<uint16_t>(i));
          const uint64_t at = m.clock();
          const bool refresh = (cpu.in8(0x61) & 0x10) != 0;
          EXPECT_EQ(refresh, ((at / 18) & 1) != 0) << "round " << round << " at " << at;
          toggles_seen += refresh != last;
          last = refresh;
        }
      },
      false);
  EXPECT_GT(toggles_seen, 100);
}

// --- The division the clock's carry and a poll's count use ---

struct DivisorCase {
  const char* name;
  uint64_t divisor;
};

class FixedDivisorTest : public ::testing::TestWithParam<DivisorCase> {};

TEST_P(FixedDivisorTest, QuotientIsExactAroundEveryMultipleAndAtTheLargestDividends) {
  const uint64_t d = GetParam().divisor;
  const machine::FixedDivisor divisor(d);
  std::vector<uint64_t> dividends = {0,     1,         d - 1, d,
                                     d + 1, 2 * d - 1, 2 * d, (uint64_t{1} << 60) - 1};
  for (uint64_t q :
       {uint64_t{3}, uint64_t{65'536}, uint64_t{1} << 24, (uint64_t{1} << 60) / d - 1}) {
    for (uint64_t r : {uint64_t{0}, uint64_t{1}, d / 2, d - 1}) dividends.push_back(q * d + r);
  }
  for (uint64_t x = 12'345; x < (uint64_t{1} << 60); x = x * 7 + 13) dividends.push_back(x);
  for (uint64_t x : dividends) EXPECT_EQ(divisor.quotient(x), x / d) << x;
}

constexpr DivisorCase kDivisors[] = {
    {"SlowestSetting", 1000},
    {"PartsOfAClockAtAnXt", machine::kCpuSpeedXt},
    {"PortReadAt486", machine::kCpuSpeed486 + machine::kInstructionParts},
    {"PartsOfAClockAtMax", machine::kHostSpeedNativeRate},
    {"PortReadAtTheFastestSetting", 10'000'000'000 + machine::kInstructionParts},
};
INSTANTIATE_TEST_SUITE_P(Divisors, FixedDivisorTest, ::testing::ValuesIn(kDivisors),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Interrupt points ---

// Where each timer tick was taken among a routine's reads: the read's index and the
// virtual time after it (the handler's work included).
struct TickTaken {
  int read;
  uint64_t clock;
  uint64_t parts;
  friend bool operator==(const TickTaken&, const TickTaken&) = default;
};

class InterruptPointTest : public ::testing::TestWithParam<SpeedCase> {};

// Each tick is taken at the access that reaches its clock, not one before or after, and a
// twin machine takes every tick at the same point.
TEST_P(InterruptPointTest, ATickIsTakenAtTheAccessThatReachesItTheSameOnEveryRun) {
  const auto run_once = [](uint64_t cpu_speed) {
    TimedMachine t(cpu_speed);
    machine::Machine& m = t.machine();
    // Reads for five ticks, each one instruction's time.
    const uint64_t reads =
        5 * machine::kClocksPerTick * m.parts_per_clock() / machine::kInstructionParts;
    std::vector<TickTaken> taken;
    t.run(
        [&](Cpu& cpu) {
          cpu.sti();  // INT 60h left interrupts off
          for (uint64_t i = 0; i < reads; ++i) {
            const uint64_t due = m.next_event_clock();
            const VirtualMoment before = testing_support::now(m);
            const uint16_t ticks = m.memory().peek16(kTickCount);
            cpu.read8(0x1000, static_cast<uint16_t>(i));
            if (m.memory().peek16(kTickCount) == ticks) continue;
            // Before the read the tick was not due; the read's own time reaches it.
            EXPECT_LT(before.clock, due) << "read " << i;
            EXPECT_LE((due - before.clock) * m.parts_per_clock() - before.parts,
                      machine::kInstructionParts)
                << "read " << i;
            taken.push_back({static_cast<int>(i), m.clock(), m.clock_parts()});
          }
        },
        true);
    return taken;
  };
  const std::vector<TickTaken> first = run_once(GetParam().cpu_speed);
  const std::vector<TickTaken> second = run_once(GetParam().cpu_speed);
  EXPECT_GE(first.size(), 4u);
  EXPECT_EQ(first, second);
}

constexpr SpeedCase kInterruptSpeeds[] = {
    {"Xt", machine::kCpuSpeedXt},
    {"At486", machine::kCpuSpeed486},
    {"AtAHundredMillion", 100'000'000},
};
INSTANTIATE_TEST_SUITE_P(Speeds, InterruptPointTest, ::testing::ValuesIn(kInterruptSpeeds),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
