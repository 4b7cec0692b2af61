// tavrik --headless: boots the machine, runs the shell until it waits for a key, then
// runs the script against it.
#pragma once

#include <iosfwd>
#include <span>

#include "frontends/options.h"
#include "machine/machine.h"
#include "platform/native.h"

namespace frontends::headless {

inline constexpr int kExitScriptRan = 0;
inline constexpr int kExitMachineFault = 1;
inline constexpr int kExitScriptError = 2;

// Returns the exit code. Script output goes to `out`, errors to `err`; the script comes
// from options.script, or from `script_in` when it names none.
// How the machine runs until the script's first command: up to the shell's first wait
// for a key, at most a minute of virtual time.
machine::Directive boot_directive();

int run_headless(const LaunchOptions& options, std::span<const platform::NativeProgram> programs,
                 std::istream& script_in, std::ostream& out, std::ostream& err);

}  // namespace frontends::headless
