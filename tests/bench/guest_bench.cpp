// Guest instructions per host second: a register compute loop, and a loop writing
// characters straight into text memory through the video adapter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "machine/machine.h"
#include "support/test_program.h"

namespace {

constexpr uint16_t kGuestSegment = 0x2000;

// 65,535 rounds of: ADD AX,BX; XOR DX,AX; INC BX; SHL SI,1; LOOP (five instructions).
const std::vector<uint8_t> kComputeLoop = {0xB9, 0xFF, 0xFF,  // MOV CX,FFFFh
                                           0x01, 0xD8,        // again: ADD AX,BX
                                           0x31, 0xC2,        // XOR DX,AX
                                           0x43,              // INC BX
                                           0xD1, 0xE6,        // SHL SI,1
                                           0xE2, 0xF7,        // LOOP again
                                           0xCF};             // IRET

// 65,535 rounds of storing a character and attribute at B800:DI (DI kept inside the
// 80x25 page), the next character, the next cell (seven instructions).
const std::vector<uint8_t> kTextLoop = {0xB8, 0x00, 0xB8,        // MOV AX,B800h
                                        0x8E, 0xC0,              // MOV ES,AX
                                        0xB8, 0x41, 0x07,        // MOV AX,0741h
                                        0x31, 0xFF,              // XOR DI,DI
                                        0xB9, 0xFF, 0xFF,        // MOV CX,FFFFh
                                        0x26, 0x89, 0x05,        // again: MOV ES:[DI],AX
                                        0xFE, 0xC0,              // INC AL
                                        0x83, 0xC7, 0x02,        // ADD DI,2
                                        0x81, 0xE7, 0xFE, 0x0F,  // AND DI,0FFEh
                                        0x90,                    // NOP
                                        0x90,                    // NOP
                                        0xE2, 0xF0,              // LOOP again
                                        0xCF};                   // IRET

// 200,000,000 rounds of: ADD AX,BX; XOR DX,AX; INC BX; DEC ECX; JNZ (five instructions),
// 1,000 M instructions in all, timer ticks taken on the way.
const std::vector<uint8_t> kLongRegisterLoop = {0x66, 0xB9, 0x00, 0xC2, 0xEB, 0x0B,  // MOV ECX,200M
                                                0x01, 0xD8,  // again: ADD AX,BX
                                                0x31, 0xC2,  // XOR DX,AX
                                                0x43,        // INC BX
                                                0x66, 0x49,  // DEC ECX
                                                0x75, 0xF7,  // JNZ again
                                                0xCF};       // IRET

void guest_loop(benchmark::State& state, const std::vector<uint8_t>& code) {
  testing_support::TestProgram program;
  machine::MachineConfig config;
  config.drive = std::filesystem::temp_directory_path();
  machine::Machine m(config, program.programs());
  m.power_on();
  m.memory().load(machine::linear(kGuestSegment, 0), code);
  testing_support::TestProgram::point_vector(m, 0x60, {kGuestSegment, 0});
  platform::Registers in;
  in.flags = 0x0202;
  const uint64_t before = m.guest_instructions();
  for (auto _ : state) m.run_interrupt(0x60, in);
  const auto executed = static_cast<double>(m.guest_instructions() - before);
  state.counters["guest_instructions_per_s"] =
      benchmark::Counter(executed, benchmark::Counter::kIsRate);
}

void BM_GuestComputeLoop(benchmark::State& state) {
  guest_loop(state, kComputeLoop);
}
void BM_GuestTextMemoryLoop(benchmark::State& state) {
  guest_loop(state, kTextLoop);
}

void BM_GuestLongRegisterLoop(benchmark::State& state) {
  guest_loop(state, kLongRegisterLoop);
}

// Guest code calling a native routine: 65,535 rounds of INT 61h (an empty routine) and
// LOOP, each a trip out of the processor and back.
void BM_GuestCallsNativeRoutine(benchmark::State& state) {
  testing_support::TestProgram program;
  program.set(0, [](platform::Cpu&) {});
  machine::MachineConfig config;
  config.drive = std::filesystem::temp_directory_path();
  machine::Machine m(config, program.programs());
  m.power_on();
  testing_support::TestProgram::point_vector(m, 0x61, program.place_stub(m, 0));
  m.memory().load(machine::linear(kGuestSegment, 0),
                  std::vector<uint8_t>{0xB9, 0xFF, 0xFF,  // MOV CX,FFFFh
                                       0xCD, 0x61,        // again: INT 61h
                                       0xE2, 0xFC,        // LOOP again
                                       0xCF});            // IRET
  testing_support::TestProgram::point_vector(m, 0x60, {kGuestSegment, 0});
  platform::Registers in;
  in.flags = 0x0202;
  for (auto _ : state) m.run_interrupt(0x60, in);
  state.counters["trips_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 0xFFFF, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GuestComputeLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuestCallsNativeRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuestLongRegisterLoop)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GuestTextMemoryLoop)->Unit(benchmark::kMillisecond);

}  // namespace
