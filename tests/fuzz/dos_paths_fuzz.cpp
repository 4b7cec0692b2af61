// DOS path resolution and the drive's name rules on fuzzed names: create, open and write,
// create new, delete, rename, make, remove and change folders, attributes and searches,
// in a drive folder with links planted in it (dangling, absolute and relative, into the
// drive and out of it, a loop, a folder link) and a FIFO. Nothing outside the drive
// folder may change: a file written, made, removed or renamed there is a finding.
//
// The input is a list of calls: one byte choosing the call, then its NUL-ended names.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "frontends/native_programs.h"
#include "fuzz_machine.h"
#include "machine/fault.h"
#include "machine/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kDataSegment = 0x9800;
constexpr uint16_t kFirstName = 0x0000;
constexpr uint16_t kSecondName = 0x0100;
constexpr uint16_t kBuffer = 0x0200;
constexpr std::size_t kMaxName = 200;  // longer than DOS allows, to try that too
constexpr int kMaxCalls = 24;

// Everything under `root` but the drive folder: each entry's kind, size and bytes.
std::map<std::string, std::string> outside_state(const fs::path& root, const fs::path& drive) {
  std::map<std::string, std::string> state;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path& p = it->path();
    if (p == drive) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_mode) + ":" + std::to_string(st.st_size) + ":";
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(p, std::ios::binary);
      what.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (S_ISLNK(st.st_mode)) {
      what += fs::read_symlink(p, ec).string();
    }
    state[p.string()] = what;
  }
  return state;
}

void plant(const fs::path& root, const fs::path& drive) {
  fuzzing::reset_folder(root);
  fs::create_directories(root / "outside" / "deeper");
  fs::create_directories(drive / "SUB" / "SUBSUB");
  fuzzing::write_file(root / "outside" / "SECRET.TXT", "kept outside\r\n");
  fuzzing::write_file(root / "TARGET.TXT", "beside the drive\r\n");
  fuzzing::write_file(drive / "FILE.TXT", "in the drive\r\n");
  fuzzing::write_file(drive / "SUB" / "INNER.TXT", "in a sub folder\r\n");
  fuzzing::write_file(drive / "Long Host Name.text", "no 8.3 name\r\n");
  std::error_code ec;
  fs::create_symlink("../outside/NEW.TXT", drive / "DANGLE.TXT", ec);
  fs::create_symlink("../../outside/NEW2.TXT", drive / "SUB" / "DANGLE2.TXT", ec);
  fs::create_symlink(root / "outside" / "SECRET.TXT", drive / "ABS.TXT", ec);
  fs::create_symlink("../TARGET.TXT", drive / "UP.TXT", ec);
  fs::create_symlink("../FILE.TXT", drive / "SUB" / "REL.TXT", ec);
  fs::create_symlink("../TARGET.TXT", drive / "SUB" / "RELUP.TXT", ec);
  fs::create_symlink("LOOP.TXT", drive / "LOOP.TXT", ec);
  fs::create_directory_symlink("../outside", drive / "OUTDIR", ec);
  fs::create_directory_symlink("SUBSUB", drive / "SUB" / "INDIR", ec);
  mkfifo((drive / "PIPE.TXT").c_str(), 0644);
}

// The next NUL-ended name of the input, cut at kMaxName.
std::string take_name(const uint8_t*& at, const uint8_t* end) {
  std::string name;
  while (at < end && *at != 0) {
    if (name.size() < kMaxName) name += static_cast<char>(*at);
    ++at;
  }
  if (at < end) ++at;
  return name;
}

void put_name(machine::Machine& m, uint16_t offset, const std::string& name) {
  for (std::size_t i = 0; i <= name.size(); ++i) {
    m.memory().ram(machine::linear(kDataSegment, static_cast<uint16_t>(offset + i))) =
        i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
  }
}

platform::Registers int21(machine::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                          uint16_t dx = kFirstName, uint16_t di = kSecondName) {
  platform::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.di = di;
  r.ds = r.es = kDataSegment;
  return m.run_interrupt(0x21, r);
}

// Writes a few bytes to the handle a create or open returned, and closes it.
void write_and_close(machine::Machine& m, const platform::Registers& opened) {
  if (opened.carry()) return;
  m.memory().ram(machine::linear(kDataSegment, kBuffer)) = 'X';
  int21(m, 0x4000, opened.ax, 1, kBuffer);
  int21(m, 0x3E00, opened.ax);
}

void call(machine::Machine& m, uint8_t which, const std::string& first, const std::string& second) {
  put_name(m, kFirstName, first);
  put_name(m, kSecondName, second);
  switch (which % 12) {
    case 0:
      write_and_close(m, int21(m, 0x3C00));
      break;  // create
    case 1:
      write_and_close(m, int21(m, 0x3D02));
      break;  // open read/write
    case 2:
      write_and_close(m, int21(m, 0x5B00));
      break;  // create new
    case 3:
      int21(m, 0x4100);
      break;  // delete
    case 4:
      int21(m, 0x5600);
      break;  // rename
    case 5:
      int21(m, 0x3900);
      break;  // make folder
    case 6:
      int21(m, 0x3A00);
      break;  // remove folder
    case 7:
      int21(m, 0x3B00);
      break;  // change folder
    case 8:
      int21(m, 0x4301, 0, 0x0001);
      break;  // set read-only
    case 9:
      int21(m, 0x4301, 0, 0x0000);
      break;  // clear attributes
    case 10:  // search
      if (!int21(m, 0x4E00, 0, 0x0037).carry()) {
        for (int i = 0; i < 8 && !int21(m, 0x4F00).carry(); ++i) {
        }
      }
      break;
    default: {  // open for writing, write nothing (truncates), close
      const platform::Registers opened = int21(m, 0x3D01);
      if (!opened.carry()) {
        int21(m, 0x4000, opened.ax, 0, kBuffer);
        int21(m, 0x3E00, opened.ax);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path root = fuzzing::scratch_folder() / "paths";
  const fs::path drive = root / "drive";
  plant(root, drive);
  const auto before = outside_state(root, drive);

  machine::MachineConfig config;
  config.drive = drive;
  machine::Machine m(config, frontends::native_programs());
  m.power_on();
  const uint8_t* at = data;
  const uint8_t* end = data + size;
  try {
    for (int n = 0; n < kMaxCalls && at < end; ++n) {
      const uint8_t which = *at++;
      const std::string first = take_name(at, end);
      const std::string second = take_name(at, end);
      call(m, which, first, second);
    }
  } catch (const machine::MachineFault&) {
    // the machine's answer (a critical error with no one to answer it, say)
  }
  if (outside_state(root, drive) != before) std::abort();
  return 0;
}
