#include "frontends/headless/headless.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frontends/headless/script_commands.h"
#include "frontends/headless/script_runner.h"
#include "frontends/session_files.h"
#include "machine/dos/dos.h"
#include "machine/fault.h"
#include "machine/machine.h"

namespace frontends::headless {

namespace {
constexpr uint64_t kBootLimitSeconds = 60;

std::optional<std::string> read_all(std::istream& in) {
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}
}  // namespace

ScriptRun run_script(machine::Machine& machine, std::vector<ScriptLine> lines, std::ostream& out) {
  // The script starts when the shell first waits for a key; a boot that never gets
  // there (a program in AUTOEXEC.BAT that never waits) is stopped after a minute.
  machine::Directive boot;
  boot.until_clock = kBootLimitSeconds * machine::kPitHz;
  ScriptRunner runner(std::move(lines), out);
  ScriptRun run;
  run.result = machine.run(runner, boot);
  if (!run.result.faulted && !run.result.stopped_by_host) {
    // The machine is off, but an `int` still runs on what is left of it: a fault there
    // ends the run as any other fault does.
    try {
      runner.finish_after_power_off(machine);
    } catch (const machine::MachineFault& f) {
      run.result.faulted = true;
      run.result.fault_message = f.what();
    }
  }
  run.error = runner.error();
  return run;
}

int run_headless(const LaunchOptions& options, std::span<const platform::NativeProgram> programs,
                 std::istream& script_in, std::ostream& out, std::ostream& err) {
  std::optional<std::string> text;
  if (options.script) {
    // A folder opens as a stream that reads as empty: an empty script, run without a word.
    std::error_code error;
    if (std::filesystem::is_directory(*options.script, error)) {
      err << "tavrik: cannot read the script " << options.script->string() << ": it is a folder\n";
      return kExitScriptError;
    }
    std::ifstream file(*options.script, std::ios::binary);
    if (file) text = read_all(file);
    if (!text) {
      err << "tavrik: cannot read the script " << options.script->string() << "\n";
      return kExitScriptError;
    }
  } else {
    text = read_all(script_in);
    if (!text) text = std::string();
  }
  ParsedScript script = parse_script(*text);
  if (script.error) {
    err << "tavrik: script line " << script.error->line << ": " << script.error->message << "\n";
    return kExitScriptError;
  }

  machine::Machine machine(machine_config(options, machine::DateTime{}), programs);
  // A script sees the same drive size on every host, as it sees the same clock.
  constexpr uint64_t kScriptDriveBytes = uint64_t{2} << 30;
  machine.dos().drive().set_reported_space(
      machine::DriveSpace{kScriptDriveBytes, kScriptDriveBytes});
  SessionFiles files;
  if (auto error = files.open(options, machine)) {
    err << "tavrik: " << *error << "\n";
    return kExitScriptError;
  }
  ScriptRun run = run_script(machine, std::move(script.lines), out);
  out.flush();
  if (run.result.faulted) {
    err << "tavrik: machine fault: " << run.result.fault_message << "\n";
    return kExitMachineFault;
  }
  if (run.error) {
    err << "tavrik: script line " << run.error->line << ": " << run.error->message << "\n";
    return kExitScriptError;
  }
  return kExitScriptRan;
}

}  // namespace frontends::headless
