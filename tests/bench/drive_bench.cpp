// Drive C: in large folders: a whole directory search (find first, then find next to the
// end), and opening one file by name, for folders of 2,000 and 20,000 files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "machine/machine.h"
#include "machine/memory.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kData = 0x9800;
constexpr uint16_t kDta = 0x0800;

// A folder of `files` files, half of them with long names that need aliases; its time
// is set an hour back, as a folder that is not being changed.
class LargeFolder {
 public:
  explicit LargeFolder(int files)
      : path_(fs::temp_directory_path() /
              ("tavrik-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_);
    for (int i = 0; i < files; ++i) {
      std::string name = i % 2 ? "F" + std::to_string(i) + ".TXT"
                               : "Long file name " + std::to_string(i) + ".text";
      std::ofstream(path_ / name) << "file " << i;
    }
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    times[1].tv_sec = std::time(nullptr) - 3600;
    ::utimensat(AT_FDCWD, path_.c_str(), times, 0);
  }
  ~LargeFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  LargeFolder(const LargeFolder&) = delete;
  LargeFolder& operator=(const LargeFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct BootedDrive {
  explicit BootedDrive(const fs::path& folder) : machine(config(folder), program.programs()) {
    machine.power_on();
  }
  static machine::MachineConfig config(const fs::path& folder) {
    machine::MachineConfig c;
    c.drive = folder;
    return c;
  }
  void put_string(uint16_t offset, std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    machine.memory().load(machine::linear(kData, offset), bytes);
  }
  platform::Registers int21(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    platform::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ds = r.es = kData;
    return machine.run_interrupt(0x21, r);
  }
  testing_support::TestProgram program;
  machine::Machine machine;
};

// Every entry of the folder through 4Eh and 4Fh, as `dir` walks it.
void BM_SearchWholeFolder(benchmark::State& state) {
  LargeFolder folder(static_cast<int>(state.range(0)));
  BootedDrive drive(folder.path());
  drive.int21(0x1A00, 0, 0, kDta);
  drive.put_string(0, "*.*");
  int64_t found = 0;
  for (auto _ : state) {
    for (platform::Registers r = drive.int21(0x4E00, 0, 0x0010, 0); !r.carry();
         r = drive.int21(0x4F00)) {
      ++found;
    }
  }
  if (found != state.range(0) * static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("the search did not find every file");
  }
  state.counters["entries_per_s"] =
      benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchWholeFolder)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Opening and closing one file by its alias in a folder whose names are kept.
void BM_OpenByNameInLargeFolder(benchmark::State& state) {
  LargeFolder folder(static_cast<int>(state.range(0)));
  BootedDrive drive(folder.path());
  drive.put_string(0, "LONGFI~1.TEX");
  for (auto _ : state) {
    platform::Registers open = drive.int21(0x3D00);
    if (open.carry()) {
      state.SkipWithError("open failed");
      break;
    }
    drive.int21(0x3E00, open.ax);
  }
}
BENCHMARK(BM_OpenByNameInLargeFolder)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
