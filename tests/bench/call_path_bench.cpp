// The fixed costs every native routine pays: a software interrupt to an empty routine,
// a far call to a routine stub, and a word read from plain RAM, each per operation.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "machine/fault.h"
#include "machine/machine.h"
#include "support/test_program.h"

namespace {

using testing_support::TestProgram;

using Body = std::function<void(platform::Cpu&, platform::FarPtr)>;

// Runs `body` inside a native routine of a booted machine (no drive contents needed),
// the way the driver's and BIOS's routines run; it gets the stub of an empty routine.
void run_in_routine(benchmark::State& state, Body body) {
  TestProgram program;
  machine::MachineConfig config;
  config.drive = std::filesystem::temp_directory_path();
  machine::Machine m(config, program.programs());
  m.power_on();
  program.set(1, [](platform::Cpu&) {});
  const platform::FarPtr empty = program.place_stub(m, 1);
  program.set(0, [&body, empty](platform::Cpu& cpu) { body(cpu, empty); });
  TestProgram::point_vector(m, 0x60, program.place_stub(m, 0));
  try {
    m.run_interrupt(0x60, {});
  } catch (const machine::MachineFault& f) {
    state.SkipWithError(f.what());
    return;
  }
  state.SetItemsProcessed(state.iterations());
}

// INT 1Ch reaches the machine's empty routine, as the BIOS timer tick does. The STI
// after it lets a due timer tick be taken, as at the prompt.
void BM_NativeInterruptToEmptyRoutine(benchmark::State& state) {
  run_in_routine(state, [&state](platform::Cpu& cpu, platform::FarPtr) {
    for (auto _ : state) {
      cpu.interrupt(0x1C);
      cpu.sti();
    }
  });
}
BENCHMARK(BM_NativeInterruptToEmptyRoutine);

// PUSHF + CALL FAR to an empty routine of the program's own, as a hook calls the handler
// it replaced.
void BM_NativeCallToPreviousHandler(benchmark::State& state) {
  run_in_routine(state, [&state](platform::Cpu& cpu, platform::FarPtr empty) {
    for (auto _ : state) {
      cpu.call_interrupt_handler(empty);
      cpu.sti();
    }
  });
}
BENCHMARK(BM_NativeCallToPreviousHandler);

// A word of the BIOS data area, read through the routine's Cpu as the driver reads it.
void BM_NativeWordReadFromPlainRam(benchmark::State& state) {
  run_in_routine(state, [&state](platform::Cpu& cpu, platform::FarPtr) {
    cpu.sti();
    for (auto _ : state) benchmark::DoNotOptimize(cpu.read16(0x0040, 0x006C));
  });
}
BENCHMARK(BM_NativeWordReadFromPlainRam);

}  // namespace
