// The small built-ins: echo, rem, cls, ver, vol, pause and exit.
#include <cstdio>

#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/shell_session.h"

namespace shell {

void echo_command(ShellSession& shell, std::string_view tail) {
  std::string_view word = trim_blanks(tail);
  if (word.empty()) {
    shell.print_line(shell.echo() ? "ECHO is on" : "ECHO is off");
  } else if (equals_ignoring_case(word, "on")) {
    shell.set_echo(true);
  } else if (equals_ignoring_case(word, "off")) {
    shell.set_echo(false);
  } else {
    // Like DOS: the one delimiter after ECHO goes ("echo." a blank line), every other
    // blank stays.
    shell.print_line(tail.substr(1));
  }
}

void remark_command(ShellSession&, std::string_view) {}

void clear_screen_command(ShellSession& shell, std::string_view) {
  shell.dos().clear_screen();
  shell.start_at_top();
}

void version_command(ShellSession& shell, std::string_view) {
  uint8_t major = 0;
  uint8_t minor = 0;
  shell.dos().version(major, minor);
  char line[64];
  std::snprintf(line, sizeof line, "Tavrik DOS Version %u.%02u", major, minor);
  shell.print_line(line);
}

void volume_command(ShellSession& shell, std::string_view tail) {
  std::string_view drive = trim_blanks(tail);
  if (!drive.empty() && !equals_ignoring_case(drive, "c:")) {
    shell.print_line("Invalid drive");
    return;
  }
  shell.print_line("");
  shell.print_line(" Volume in drive C has no label");
}

void pause_command(ShellSession& shell, std::string_view) {
  shell.print("Press any key to continue . . .");
  DosCalls& dos = shell.dos();
  const uint8_t key = dos.read_key();
  bool interrupted = key == 0x03;
  if (key == 0x00) {
    // An extended key, or Ctrl-Break's empty word (its flag says which).
    dos.read_key();
    interrupted = dos.take_break_flag();
  }
  if (interrupted) {
    shell.print("^C");
    shell.request_break();
  }
  shell.print("\r\n");
}

void exit_command(ShellSession& shell, std::string_view) {
  shell.dos().terminate(0);
}

}  // namespace shell
