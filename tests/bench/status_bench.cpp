// What the status display costs: a timer tick with and without the time redraw, and the
// full redraw of the 26th line, in virtual time (from the virtual clock), port writes
// (from the port log) and host time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/install_signature.h"
#include "driver/core/driver_program.h"
#include "driver/status/status_tables.h"
#include "machine/machine.h"
#include "shell/shell.h"
#include "support/test_program.h"
#include "tools/image_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kBenchData = 0x9800;
constexpr uint32_t kBda = 0x400;

// A VGA machine with the configured TVK.EXE installed through DOS and its line shown.
class InstalledDriver {
 public:
  InstalledDriver()
      : dir_(fs::temp_directory_path() /
             ("tavrik-status-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
    std::string error;
    auto fonts = tools::read_driver_fonts(TAVRIK_DATA_DIR, error);
    if (!fonts) throw std::runtime_error(error);
    const std::vector<uint8_t> exe =
        tools::build_driver_exe(tools::DriverBuild::kConfigured, *fonts);
    std::ofstream(dir_ / "TVK.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
    programs_ = {driver::driver_program(), program_.programs()[0], shell::shell_program()};
    machine::MachineConfig config;
    config.drive = dir_;
    machine_ = std::make_unique<machine::Machine>(config, programs_);
    machine_->power_on();
    exec("C:\\TVK.EXE");
    segment_ = private_call(common::kLocateBlock).es;
    // The timer's own interrupts are held back: every tick measured is one the
    // benchmark issues, and nothing else runs inside a measured call.
    machine_->pic().port_out(0x21, static_cast<uint8_t>(machine_->pic().mask() | 0x01));
  }
  ~InstalledDriver() {
    machine_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  InstalledDriver(const InstalledDriver&) = delete;
  InstalledDriver& operator=(const InstalledDriver&) = delete;

  machine::Machine& machine() { return *machine_; }
  uint16_t segment() const { return segment_; }

  platform::Registers private_call(uint8_t function) {
    machine_->memory().load(machine::linear(kBenchData, 0), common::kInstallSignature);
    platform::Registers in;
    in.set_ah(function);
    in.ds = kBenchData;
    return machine_->run_interrupt(0x10, in);
  }
  void set_refresh_tick(uint16_t t) {
    machine_->memory().poke16(machine::linear(segment_, driver::clock_refresh_tick.offset), t);
  }
  uint16_t tick_low() const { return machine_->memory().peek16(kBda + 0x6C); }

 private:
  void exec(const std::string& path) {
    machine::Memory& m = machine_->memory();
    std::vector<uint8_t> name(path.begin(), path.end());
    name.push_back(0);
    m.load(machine::linear(kBenchData, 0x40), name);
    const std::vector<uint8_t> tail = {0, 0x0D};
    m.load(machine::linear(kBenchData, 0x200), tail);
    const std::vector<uint8_t> block = {
        0, 0, 0x00, 0x02, kBenchData & 0xFF, kBenchData >> 8, 0, 0, 0, 0, 0, 0, 0, 0};
    m.load(machine::linear(kBenchData, 0x100), block);
    platform::Registers in;
    in.ax = 0x4B00;
    in.ds = in.es = kBenchData;
    in.dx = 0x40;
    in.bx = 0x100;
    machine_->run_interrupt(0x21, in);
  }

  fs::path dir_;
  testing_support::TestProgram program_;
  std::vector<platform::NativeProgram> programs_;
  std::unique_ptr<machine::Machine> machine_;
  uint16_t segment_ = 0;
};

// Per iteration: virtual time (in microseconds at the machine's speed) and port writes,
// from the clock and the port log.
class Costs {
 public:
  explicit Costs(machine::Machine& m)
      : machine_(m), start_(m.clock()), start_parts_(m.clock_parts()) {
    m.io().take_log();
  }
  void add_port_writes() { port_writes_ += machine_.io().take_log().size(); }
  void report(benchmark::State& state) {
    const double n = static_cast<double>(state.iterations());
    const double clocks =
        static_cast<double>(machine_.clock() - start_) +
        (static_cast<double>(machine_.clock_parts()) - static_cast<double>(start_parts_)) /
            static_cast<double>(machine_.parts_per_clock());
    state.counters["virtual_us"] = clocks * 1e6 / static_cast<double>(machine::kPitHz) / n;
    state.counters["port_writes"] = static_cast<double>(port_writes_) / n;
  }

 private:
  machine::Machine& machine_;
  uint64_t start_;
  uint64_t start_parts_;
  std::size_t port_writes_ = 0;
};

// One tick through the INT 08h chain: the driver's timer_tick, then the BIOS's.
void tick(machine::Machine& m) {
  m.run_interrupt(0x08, {});
}

void BM_StatusTimerTickWithoutRedraw(benchmark::State& state) {
  InstalledDriver driver;
  Costs costs(driver.machine());
  for (auto _ : state) {
    driver.set_refresh_tick(driver.tick_low());  // one tick since the last refresh
    tick(driver.machine());
    costs.add_port_writes();
  }
  costs.report(state);
}
BENCHMARK(BM_StatusTimerTickWithoutRedraw);

void BM_StatusTimerTickWithTimeRedraw(benchmark::State& state) {
  InstalledDriver driver;
  Costs costs(driver.machine());
  for (auto _ : state) {
    driver.set_refresh_tick(static_cast<uint16_t>(driver.tick_low() - 18));
    tick(driver.machine());
    costs.add_port_writes();
  }
  costs.report(state);
}
BENCHMARK(BM_StatusTimerTickWithTimeRedraw);

// Private call EAh: the line cleared, every field drawn, the CRTC programmed.
void BM_StatusFullLineRedraw(benchmark::State& state) {
  InstalledDriver driver;
  Costs costs(driver.machine());
  for (auto _ : state) {
    driver.private_call(common::kShowStatusLine);
    costs.add_port_writes();
  }
  costs.report(state);
}
BENCHMARK(BM_StatusFullLineRedraw);

}  // namespace
