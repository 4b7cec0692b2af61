// tavrik --headless: boots the machine, runs the shell until it waits for a key, then
// runs the script against it.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <vector>

#include "frontends/headless/script_commands.h"
#include "frontends/options.h"
#include "machine/machine.h"
#include "platform/native.h"

namespace frontends::headless {

inline constexpr int kExitScriptRan = 0;
inline constexpr int kExitMachineFault = 1;
inline constexpr int kExitScriptError = 2;

// Returns the exit code. Script output goes to `out`, errors to `err`; the script comes
// from options.script, or from `script_in` when it names none.
struct ScriptRun {
  machine::RunResult result;
  std::optional<ScriptError> error;
};

// Boots `machine`, runs the script's lines against it to their end (the shell first runs
// until it waits for a key, at most a minute of virtual time) and powers it off.
ScriptRun run_script(machine::Machine& machine, std::vector<ScriptLine> lines, std::ostream& out);

int run_headless(const LaunchOptions& options, std::span<const platform::NativeProgram> programs,
                 std::istream& script_in, std::ostream& out, std::ostream& err);

}  // namespace frontends::headless
