// How fast virtual time passes on the host: an idle machine (the shell waiting for a key
// while the host lets time run) and a program that busily reads memory.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "machine/machine.h"
#include "support/test_program.h"

namespace {

machine::MachineConfig bench_config() {
  machine::MachineConfig c;
  c.drive = std::filesystem::temp_directory_path();
  return c;
}

// Lets a fixed span of virtual time pass at the shell prompt, then stops.
class IdleHost : public machine::Host {
 public:
  explicit IdleHost(uint64_t clocks) : clocks_(clocks) {}
  machine::Directive on_pause(machine::Machine& m, machine::PauseReason) override {
    machine::Directive d;
    if (started_) {
      d.stop = true;
      return d;
    }
    started_ = true;
    d.until_idle = false;
    d.until_clock = m.clock() + clocks_;
    return d;
  }

 private:
  uint64_t clocks_;
  bool started_ = false;
};

void BM_IdleVirtualSecondsPerHostSecond(benchmark::State& state) {
  const uint64_t virtual_seconds = 60;
  for (auto _ : state) {
    machine::Machine m(bench_config(), {});
    IdleHost host(virtual_seconds * machine::kPitHz);
    machine::RunResult r = m.run(host);
    if (r.faulted) {
      state.SkipWithError(r.fault_message.c_str());
      return;
    }
  }
  state.counters["virtual_s_per_host_s"] = benchmark::Counter(
      static_cast<double>(virtual_seconds * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleVirtualSecondsPerHostSecond)->Unit(benchmark::kMillisecond);

void BM_BusyMemoryReaderVirtualSecondsPerHostSecond(benchmark::State& state) {
  testing_support::TestProgram program;
  machine::Machine m(bench_config(), program.programs());
  m.power_on();
  constexpr int kReads = 1 << 20;
  program.set(0, [](platform::Cpu& cpu) {
    cpu.sti();
    uint32_t sum = 0;
    for (int i = 0; i < kReads; ++i) sum += cpu.read8(0x2000, static_cast<uint16_t>(i));
    benchmark::DoNotOptimize(sum);
  });
  testing_support::TestProgram::point_vector(m, 0x60, program.place_stub(m, 0));
  uint64_t start = m.clock();
  for (auto _ : state) m.run_interrupt(0x60, {});
  double virtual_seconds = static_cast<double>(m.clock() - start) / machine::kPitHz;
  state.counters["virtual_s_per_host_s"] =
      benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
  state.counters["reads_per_host_s"] = benchmark::Counter(
      static_cast<double>(kReads) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyMemoryReaderVirtualSecondsPerHostSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
