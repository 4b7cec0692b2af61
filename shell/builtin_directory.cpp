// cd, md and rd: the current directory of drive C: and making and removing directories,
// through DOS (INT 21h AH=3Bh, 39h, 3Ah).
#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/shell_session.h"

namespace shell {

namespace {
constexpr std::string_view kMissing = "Required parameter missing";

// The one directory name a command takes; false (with the message) when there is none or
// more than one.
bool one_name(ShellSession& shell, std::string_view tail, std::string_view& name) {
  const std::vector<std::string_view> names = parameters_of(tail);
  if (names.empty()) {
    shell.print_line(kMissing);
    return false;
  }
  if (names.size() > 1) {
    shell.print_line("Too many parameters - " + std::string(names[1]));
    return false;
  }
  name = names.front();
  return true;
}
}  // namespace

void change_directory_command(ShellSession& shell, std::string_view tail) {
  const std::vector<std::string_view> names = parameters_of(tail);
  if (names.empty() || equals_ignoring_case(names.front(), "c:")) {
    shell.print_line(shell.current_directory_text());
    return;
  }
  std::string_view name;
  if (!one_name(shell, tail, name)) return;
  if (name.size() >= 2 && name[1] == ':' && (name[0] | 0x20) != 'c') {
    shell.print_line("Invalid drive");
    return;
  }
  if (!shell.dos().change_directory(name).ok) shell.print_line("Invalid directory");
}

void make_directory_command(ShellSession& shell, std::string_view tail) {
  std::string_view name;
  if (!one_name(shell, tail, name)) return;
  if (!shell.dos().make_directory(name).ok) shell.print_line("Unable to create directory");
}

void remove_directory_command(ShellSession& shell, std::string_view tail) {
  std::string_view name;
  if (!one_name(shell, tail, name)) return;
  if (shell.full_name(name) == shell.current_directory_text()) {
    shell.print_line("Attempt to remove current directory - " + std::string(name));
    return;
  }
  if (!shell.dos().remove_directory(name).ok) {
    shell.print_line("Invalid path, not directory,");
    shell.print_line("or directory not empty");
  }
}

}  // namespace shell
