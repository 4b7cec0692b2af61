// How fast virtual time passes on the host: a booted machine idle at the shell prompt
// (with and without the driver and its 26th line), and a program that busily reads memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "frontends/native_programs.h"
#include "machine/machine.h"
#include "support/test_program.h"

namespace {

// A folder of its own, empty, removed at exit: the system's temp folder could hold an
// AUTOEXEC.BAT of anyone's.
class EmptyFolder {
 public:
  EmptyFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrik-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~EmptyFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  EmptyFolder(const EmptyFolder&) = delete;
  EmptyFolder& operator=(const EmptyFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// An empty drive: the shell boots without an AUTOEXEC.BAT, so no driver is installed.
machine::MachineConfig bare_config() {
  static const EmptyFolder empty;
  machine::MachineConfig c;
  c.drive = empty.path();
  return c;
}

// The ready drive folder the build writes: its AUTOEXEC.BAT installs the configured
// TVK.EXE, which shows the 26th line on a VGA.
machine::MachineConfig driver_config(machine::AdapterKind adapter) {
  machine::MachineConfig c;
  c.adapter = adapter;
  c.drive = TAVRIK_DRIVE_DIR;
  return c;
}

// Lets a fixed span of virtual time pass at the shell prompt, then stops. The clock at
// the first prompt is kept, so the span measured excludes the boot; so does the host
// time taken, from the first prompt to the stop.
class IdleHost : public machine::Host {
 public:
  explicit IdleHost(uint64_t clocks) : clocks_(clocks) {}
  bool started() const { return started_; }
  machine::Directive on_pause(machine::Machine& m, machine::PauseReason) override {
    machine::Directive d;
    if (started_) {
      idle_ended_ = std::chrono::steady_clock::now();
      d.stop = true;
      return d;
    }
    started_ = true;
    d.until_idle = false;
    d.until_clock = m.clock() + clocks_;
    idle_began_ = std::chrono::steady_clock::now();
    return d;
  }
  double idle_host_seconds() const {
    return std::chrono::duration<double>(idle_ended_ - idle_began_).count();
  }

 private:
  uint64_t clocks_;
  bool started_ = false;
  std::chrono::steady_clock::time_point idle_began_;
  std::chrono::steady_clock::time_point idle_ended_;
};

// Virtual seconds idle at the prompt per host second, the boot left out of both: the
// benchmark's time is the idle span's alone (manual time).
void idle_at_prompt(benchmark::State& state, const machine::MachineConfig& config,
                    std::span<const platform::NativeProgram> programs) {
  const uint64_t virtual_seconds = static_cast<uint64_t>(state.range(0));
  double idle_seconds = 0;
  for (auto _ : state) {
    machine::Machine m(config, programs);
    IdleHost host(virtual_seconds * machine::kPitHz);
    machine::RunResult r = m.run(host);
    if (r.faulted || !r.stopped_by_host) {
      state.SkipWithError(r.faulted ? r.fault_message.c_str() : "the shell ended before the span");
      return;
    }
    state.SetIterationTime(host.idle_host_seconds());
    idle_seconds += host.idle_host_seconds();
  }
  state.counters["virtual_s_per_host_s"] =
      static_cast<double>(virtual_seconds * state.iterations()) / idle_seconds;
}

// The shell is one of the native programs too: the empty drive is what keeps the driver out.
void BM_IdleWithoutDriver(benchmark::State& state) {
  idle_at_prompt(state, bare_config(), frontends::native_programs());
}
BENCHMARK(BM_IdleWithoutDriver)->Arg(3600)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleWith26thLine(benchmark::State& state) {
  idle_at_prompt(state, driver_config(machine::AdapterKind::kVga), frontends::native_programs());
}
BENCHMARK(BM_IdleWith26thLine)->Arg(3600)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleWith26thLineOnCga(benchmark::State& state) {
  idle_at_prompt(state, driver_config(machine::AdapterKind::kCga), frontends::native_programs());
}
BENCHMARK(BM_IdleWith26thLineOnCga)->Arg(3600)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory of this process now, in KiB (0 where /proc is not there).
long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Notes the resident memory at the first prompt and when the span has passed.
class WeekHost : public IdleHost {
 public:
  using IdleHost::IdleHost;
  machine::Directive on_pause(machine::Machine& m, machine::PauseReason reason) override {
    if (!started()) {
      at_prompt_kib_ = resident_kib();
    } else {
      at_end_kib_ = resident_kib();
    }
    return IdleHost::on_pause(m, reason);
  }
  long growth_kib() const { return at_end_kib_ - at_prompt_kib_; }

 private:
  long at_prompt_kib_ = 0;
  long at_end_kib_ = 0;
};

// A simulated week at the prompt with the driver's 26th line: the clock redrawn every
// second, nobody reading the port log. Memory must stay flat: rss_growth_kib is how
// much the process grew between the first prompt and the week's end.
void BM_IdleWeekWith26thLine(benchmark::State& state) {
  constexpr uint64_t kWeekSeconds = 7ull * 24 * 3600;
  long growth = 0;
  for (auto _ : state) {
    machine::Machine m(driver_config(machine::AdapterKind::kVga), frontends::native_programs());
    WeekHost host(kWeekSeconds * machine::kPitHz);
    machine::RunResult r = m.run(host);
    if (r.faulted) {
      state.SkipWithError(r.fault_message.c_str());
      return;
    }
    growth = host.growth_kib();
  }
  state.counters["rss_growth_kib"] = static_cast<double>(growth);
  state.counters["virtual_s_per_host_s"] = benchmark::Counter(
      static_cast<double>(kWeekSeconds * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleWeekWith26thLine)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BusyMemoryReaderVirtualSecondsPerHostSecond(benchmark::State& state) {
  testing_support::TestProgram program;
  machine::Machine m(bare_config(), program.programs());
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
