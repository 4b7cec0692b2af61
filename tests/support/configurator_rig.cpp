#include "support/configurator_rig.h"
#include "shell/shell.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "config/configurator_program.h"
#include "driver/core/driver_program.h"
#include "frontends/headless/headless.h"
#include "frontends/headless/script_commands.h"
#include "support/driver_rig.h"
#include "tools/configurator_image.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {
// After the script: the shell's errorlevel, for the codes tvkcfg ends with.
constexpr int kProbedCodes[] = {1, 251, 252, 253, 254, 255};

// The leading newline ends a last script line that has none. "if errorlevel N" holds for codes of
// N and above, so a code of 252 prints 1, 251 and 252 and the largest is the answer; a code of 7
// would read as 1.
std::string exit_code_probe() {
  std::string probe = "\n";
  for (int code : kProbedCodes) {
    probe +=
        "run if errorlevel " + std::to_string(code) + " echo EXIT=" + std::to_string(code) + "\n";
  }
  return probe + "screen\n";
}

// The highest code the probe's lines printed at the start of a row.
uint8_t probed_exit_code(const std::string& printed) {
  uint8_t code = 0;
  std::size_t at = 0;
  while ((at = printed.find("\nEXIT=", at)) != std::string::npos) {
    // Steps over the newline and "EXIT=", six characters, to the digits; stoi stops at the first
    // character that is no digit. Asking for the newline keeps out a command line with "EXIT="
    // further along the row.
    at += 6;
    code = std::max(code, static_cast<uint8_t>(std::stoi(printed.substr(at, 3))));
  }
  return code;
}
}  // namespace

ConfiguratorRig::ConfiguratorRig(machine::AdapterKind adapter) : adapter_(adapter) {
  std::random_device rd;
  drive_ = fs::temp_directory_path() / ("tavrik-config-" + std::to_string(rd()));
  // put_file creates no folders, so the drive has to exist first.
  fs::create_directories(drive_);
  put_file("TVKCFG.EXE", tools::build_configurator_exe());
}

ConfiguratorRig::~ConfiguratorRig() {
  std::error_code ec;
  fs::remove_all(drive_, ec);
}

void ConfiguratorRig::put_file(std::string_view name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(drive_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void ConfiguratorRig::put_driver(tools::DriverBuild build) {
  put_file("TVK.EXE", delivered_driver(build));
}

std::vector<uint8_t> ConfiguratorRig::file(std::string_view name) const {
  std::ifstream in(drive_ / name, std::ios::binary);
  // A missing file reads as an empty vector; file_names can tell the two apart.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> ConfiguratorRig::file_names() const {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(drive_)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

ConfiguratorRun ConfiguratorRig::run(std::string_view script,
                                     const std::function<void(machine::Machine&)>& prepare,
                                     const std::function<void(machine::Machine&)>& inspect) {
  const std::string text = std::string(script) + exit_code_probe();
  frontends::headless::ParsedScript parsed = frontends::headless::parse_script(text);
  ConfiguratorRun result;
  if (parsed.error) {
    result.error = "line " + std::to_string(parsed.error->line) + ": " + parsed.error->message;
    return result;
  }
  const std::vector<platform::NativeProgram> programs = {
      shell::shell_program(), driver::driver_program(), config::configurator_program()};
  machine::MachineConfig machine_config;
  machine_config.drive = drive_;
  machine_config.adapter = adapter_;
  machine::Machine machine(machine_config, programs);
  if (prepare) prepare(machine);
  std::ostringstream out;
  frontends::headless::ScriptRun run =
      frontends::headless::run_script(machine, std::move(parsed.lines), out);
  if (inspect) inspect(machine);
  std::string printed = out.str();
  if (run.error)
    result.error = "line " + std::to_string(run.error->line) + ": " + run.error->message;
  if (run.result.faulted) result.error += " machine fault: " + run.result.fault_message;
  // The probe's rows stay at the end of the output; they hold no text of tvkcfg.
  result.exit_code = probed_exit_code(printed);
  result.output = printed;
  return result;
}

std::vector<uint8_t> edited_driver(tools::DriverBuild build,
                                   const std::function<void(std::vector<uint8_t>&)>& edit) {
  std::vector<uint8_t> exe = delivered_driver(build);
  edit(exe);
  return exe;
}

}  // namespace testing_support
