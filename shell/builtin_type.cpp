// type: a file's text on the screen, up to its end or a Ctrl-Z.
#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/program_launcher.h"
#include "shell/shell_session.h"

namespace shell {

void type_command(ShellSession& shell, std::string_view tail) {
  DosCalls& dos = shell.dos();
  std::string_view name = trim_blanks(tail);
  if (name.empty()) {
    shell.print_line("Required parameter missing");
    return;
  }
  DosResult opened = dos.open_for_reading(name);
  if (!opened.ok) {
    shell.print_line(dos_error_text(opened.value));
    return;
  }
  for (;;) {
    std::string chunk;
    DosResult got = dos.read(opened.value, chunk);
    // A successful read that brings nothing is the end of the file; a failed one ends the loop
    // just as quietly, without a message.
    if (!got.ok || chunk.empty() || shell.command_broken()) break;
    // With no Ctrl-Z in the chunk `end` is npos, and substr then takes all of it.
    std::size_t end = chunk.find('\x1A');
    shell.print(std::string_view(chunk).substr(0, end));
    if (end != std::string::npos) break;
  }
  // The loop is left by break alone, so the handle is closed on each way out.
  dos.close(opened.value);
}

}  // namespace shell
