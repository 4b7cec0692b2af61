// set, path and prompt: the shell's environment, which every program it starts inherits.
#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/shell_session.h"

namespace shell {

namespace {
constexpr std::string_view kOutOfSpace = "Out of environment space";

void set_or_complain(ShellSession& shell, std::string_view name, std::string_view value) {
  if (!shell.environment().set(name, value)) shell.print_line(kOutOfSpace);
}

// The rest of a tail after the blanks (and one "=" DOS takes as a blank) that follow the
// command word.
std::string_view argument_text(std::string_view tail) {
  while (!tail.empty() && (tail.front() == ' ' || tail.front() == '\t')) tail.remove_prefix(1);
  if (!tail.empty() && tail.front() == '=') tail.remove_prefix(1);
  return tail;
}
}  // namespace

void set_command(ShellSession& shell, std::string_view tail) {
  std::string_view text = trim_blanks(tail);
  if (text.empty()) {
    for (const std::string& entry : shell.environment().read().entries) shell.print_line(entry);
    return;
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    // DOS 5 shows nothing for a name alone; showing the variable is what people want.
    if (std::optional<std::string> value = shell.environment().get(text)) {
      shell.print_line(to_upper(text) + "=" + *value);
    } else {
      shell.print_line("Environment variable " + to_upper(text) + " not defined");
    }
    return;
  }
  const std::string_view name = trim_blanks(text.substr(0, equals));
  if (name.empty()) {
    shell.print_line("Syntax error");
    return;
  }
  // The value keeps its blanks: "set a= b " stores " b ", as DOS does.
  set_or_complain(shell, name, tail.substr(tail.find('=') + 1));
}

void path_command(ShellSession& shell, std::string_view tail) {
  std::string_view text = trim_blanks(argument_text(tail));
  if (text.empty()) {
    const std::optional<std::string> path = shell.environment().get("PATH");
    shell.print_line(path ? "PATH=" + *path : "No Path");
    return;
  }
  set_or_complain(shell, "PATH", text == ";" ? "" : to_upper(text));
}

void prompt_command(ShellSession& shell, std::string_view tail) {
  // PROMPT alone goes back to the usual prompt.
  set_or_complain(shell, "PROMPT", trim_blanks(argument_text(tail)));
}

}  // namespace shell
