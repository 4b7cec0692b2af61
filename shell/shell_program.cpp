// The shell as a native program: COMMAND, entered by DOS at boot.
#include <array>

#include "shell/shell.h"
#include "shell/shell_session.h"

namespace shell {

namespace {
void shell_entry(platform::Cpu& cpu) {
  ShellSession session(cpu);
  session.run();
}
constexpr std::array<platform::NativeRoutine, 1> kRoutines = {shell_entry};
}  // namespace

const platform::NativeProgram& shell_program() {
  static const platform::NativeProgram kProgram{platform::kShellProgramId, "COMMAND", kRoutines};
  return kProgram;
}

}  // namespace shell
