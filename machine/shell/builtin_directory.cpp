// dir: the files on C: through INT 21h AH=4Eh/4Fh, with their size, date and time.
#include "machine/shell/builtins.h"
#include "machine/shell/command_line.h"
#include "machine/shell/listings.h"
#include "machine/shell/shell_session.h"

namespace machine::shell {

namespace {
// Attribute 10h adds subdirectories to the ordinary files; entries marked hidden or system stay
// out.
constexpr uint16_t kFilesAndDirectories = 0x0010;
}

void directory_command(ShellSession& shell, std::string_view tail) {
  DosCalls& dos = shell.dos();
  std::string_view pattern = trim_blanks(tail);
  if (pattern.empty()) pattern = "*.*";
  shell.print_line("");
  shell.print_line(" Directory of C:\\");
  shell.print_line("");
  unsigned files = 0;
  uint64_t bytes = 0;
  for (DosStatus s = dos.find_first(pattern, kFilesAndDirectories); !s.failed;
       s = dos.find_next()) {
    // Copied out before the loop steps on, because find_next() puts the following entry in the
    // same DTA.
    FindData entry = dos.found();
    shell.print_line(directory_entry_line(entry));
    ++files;
    bytes += entry.size;
  }
  // Any failing find ends the loop, so an invalid path gets this message too, not just a pattern
  // without matches.
  if (files == 0) {
    shell.print_line("File not found");
    return;
  }
  shell.print_line(directory_summary_line(files, bytes));
}

}  // namespace machine::shell
