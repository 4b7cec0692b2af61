/*
 * Gives fuzz targets a host folder to use as the machine's drive and a single call to run a script
 * on it. A target empties its drive folder, writes the input there as a file, then starts the run.
 * The scratch path is made once and shared by later runs in the process.
 */
#include "fuzz_machine.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "frontends/headless/headless.h"
#include "frontends/native_programs.h"

namespace fuzzing {

namespace fs = std::filesystem;

namespace {
fs::path make_scratch_folder() {
  // The process id keeps fuzzers running side by side out of each other's folders.
  fs::path folder = fs::temp_directory_path() / ("tavrik_fuzz_" + std::to_string(getpid()));
  reset_folder(folder);
  std::atexit([] { fs::remove_all(scratch_folder()); });
  return folder;
}
}  // namespace

const fs::path& scratch_folder() {
  static const fs::path folder = make_scratch_folder();
  return folder;
}

void reset_folder(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

void write_file(const fs::path& path, std::span<const uint8_t> bytes) {
  // The stream is a temporary, so the file is closed before the function returns and a machine can
  // read it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void write_file(const fs::path& path, std::string_view text) {
  write_file(path,
             std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string keystrokes(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    std::string key;
    if (c == '\r') {
      key = "enter";
    } else if (c == ' ') {
      key = "space";
    } else if (c == ',') {
      key = "comma";
    } else {
      key = std::string(1, c);
    }
    // "a\r" gives press a, release a, press enter, release enter, one command a line and no waits.
    lines += "press " + key + "\nrelease " + key + "\n";
  }
  return lines;
}

machine::RunResult run_script_on(const fs::path& drive, std::string_view script) {
  frontends::headless::ParsedScript parsed = frontends::headless::parse_script(script);
  if (parsed.error) std::abort();  // the targets' own scripts always parse
  machine::MachineConfig config;
  config.drive = drive;
  config.adapter = machine::AdapterKind::kVga;
  machine::Machine machine(config, frontends::native_programs());
  // Collects the script's output, which is dropped; only the run's result goes back.
  std::ostringstream out;
  return frontends::headless::run_script(machine, std::move(parsed.lines), out).result;
}

}  // namespace fuzzing
