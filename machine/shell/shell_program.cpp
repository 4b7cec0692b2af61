// The shell as a native program of the machine: COMMAND, entered by DOS at boot.
#include <array>

#include "machine/shell/shell.h"
#include "machine/shell/shell_session.h"

namespace machine {

namespace {
void shell_entry(platform::Cpu& cpu) {
  shell::ShellSession session(cpu);
  session.run();
}
constexpr std::array<platform::NativeRoutine, 1> kRoutines = {shell_entry};
}  // namespace

const platform::NativeProgram& shell_program() {
  static const platform::NativeProgram kProgram{platform::kShellProgramId, "COMMAND", kRoutines};
  return kProgram;
}

}  // namespace machine
