// What reading the screen through its glyphs costs the terminal: a frame after a text
// write (the glyphs are read again and found unchanged), a frame with nothing changed, and
// the first mapping of all 512 glyphs (what a font load costs at most).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "frontends/screen_text.h"
#include "frontends/terminal/terminal_screen.h"
#include "machine/machine.h"

namespace {

class PoweredVga {
 public:
  PoweredVga() : machine_(config(), {}) { machine_.power_on(); }
  machine::Machine& machine() { return machine_; }

 private:
  static machine::MachineConfig config() {
    machine::MachineConfig c;
    c.adapter = machine::AdapterKind::kVga;
    c.drive = std::filesystem::temp_directory_path();
    return c;
  }
  machine::Machine machine_;
};

void BM_TerminalFrameAfterTextWrite(benchmark::State& state) {
  PoweredVga pc;
  frontends::ScreenText text;
  uint8_t code = 0;
  for (auto _ : state) {
    pc.machine().memory().write(0xB8000, ++code);
    benchmark::DoNotOptimize(
        frontends::terminal::picture_frame(pc.machine().video(), text, 26, 80, ""));
  }
}
BENCHMARK(BM_TerminalFrameAfterTextWrite);

void BM_TerminalFrameUnchanged(benchmark::State& state) {
  PoweredVga pc;
  frontends::ScreenText text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        frontends::terminal::picture_frame(pc.machine().video(), text, 26, 80, ""));
  }
}
BENCHMARK(BM_TerminalFrameUnchanged);

void BM_ScreenTextFirstMapping(benchmark::State& state) {
  PoweredVga pc;
  for (auto _ : state) {
    frontends::ScreenText text;
    text.update(pc.machine().video());
    benchmark::DoNotOptimize(text.shown({0x80, 0x07}));
  }
}
BENCHMARK(BM_ScreenTextFirstMapping);

}  // namespace
