/*
 * Supplies a COMMAND program whose single entry routine hands "the shell" to pending_service and
 * starts no shell session.
 */
#include <array>

#include "machine/pending.h"
#include "machine/shell/shell.h"

namespace machine {

namespace {
void shell_entry(platform::Cpu&) { pending_service("the shell"); }
constexpr std::array<platform::NativeRoutine, 1> kRoutines = {shell_entry};
}  // namespace

// shell_program.cpp defines this same function, so one binary can link only one of the two.
const platform::NativeProgram& shell_program() {
  static const platform::NativeProgram p{platform::kShellProgramId, "COMMAND", kRoutines};
  return p;
}

}  // namespace machine
