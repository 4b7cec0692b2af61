// more: standard input to the screen a screenful at a time ("dir | more", "more < file"),
// up to its end or a Ctrl-Z.
#include "shell/builtins.h"
#include "shell/shell_session.h"

namespace shell {

void more_command(ShellSession& shell, std::string_view) {
  DosCalls& dos = shell.dos();
  const int page = dos.text_rows() - 1;
  int lines = 0;
  for (;;) {
    std::string chunk;
    DosResult got = dos.read(kStandardInput, chunk);
    if (!got.ok || chunk.empty()) return;
    const std::size_t end = chunk.find('\x1A');
    for (char c : std::string_view(chunk).substr(0, end)) {
      shell.print(std::string_view(&c, 1));
      if (c != '\n' || ++lines < page) continue;
      shell.print("-- More --");
      dos.take_key();  // from the keyboard: standard input is the text shown
      shell.print("\r\n");
      lines = 0;
    }
    if (end != std::string::npos) return;
  }
}

}  // namespace shell
