/*
 * Holds the table of built-in commands and is the one place that finds and starts them.
 * ShellSession::execute() looks a plain word up here and, on a match, passes the entry and the
 * rest of the line to run_builtin(). A help request is answered there from the entry's usage text,
 * so the command functions need no help handling of their own.
 */
#include "machine/shell/builtins.h"

#include <array>

#include "machine/shell/command_line.h"
#include "machine/shell/shell_session.h"

namespace machine::shell {

namespace {
// New built-ins join here.
constexpr std::array kBuiltins = {
    Builtin{"cls", clear_screen_command, "CLS\r\n  Clears the screen."},
    Builtin{"date", date_command,
            "DATE [mm-dd-yy]\r\n  Shows the date and asks for a new one (Enter keeps it)."},
    Builtin{"dir", directory_command, "DIR [pattern]\r\n  Lists the files on C:."},
    Builtin{"echo", echo_command,
            "ECHO [ON | OFF | text]\r\n  Shows text, or turns the echo of batch lines on or off."},
    Builtin{"exit", exit_command, "EXIT\r\n  Ends the shell; the machine powers off."},
    Builtin{"mem", memory_command,
            "MEM\r\n  Lists the memory control blocks: segment, paragraphs, owner."},
    Builtin{"mode", mode_command,
            "MODE CO80 | CO40 | BW80 | BW40 | MONO [,rows]\r\nMODE rows\r\n"
            "  Sets the display mode or the text rows: 25, 43 (EGA) or 50 (VGA).\r\n"
            "  Without parameters shows the mode, columns and rows."},
    Builtin{"print", print_command,
            "PRINT file...\r\n  Sends text files to the printer (LPT1), each up to its end "
            "or a Ctrl-Z."},
    Builtin{"rem", remark_command, "REM [text]\r\n  A remark: does nothing."},
    Builtin{"time", time_command,
            "TIME [hh:mm:ss]\r\n  Shows the time and asks for a new one (Enter keeps it)."},
    Builtin{"type", type_command, "TYPE file\r\n  Shows a text file."},
    Builtin{"ver", version_command, "VER\r\n  Shows the DOS version."},
};
}  // namespace

std::span<const Builtin> builtins() {
  return kBuiltins;
}

// Returns a pointer into the constant table, valid for the whole run, or null when the word is no
// built-in and execute() goes on to look for a program.
const Builtin* find_builtin(std::string_view word) {
  for (const Builtin& b : kBuiltins) {
    if (equals_ignoring_case(b.name, word)) return &b;
  }
  return nullptr;
}

void run_builtin(const Builtin& builtin, ShellSession& shell, std::string_view tail) {
  // The whole tail must be the request: "type /?" shows the usage, while "echo a /?" runs echo.
  if (is_help_request(tail)) {
    shell.print_line(builtin.usage);
    return;
  }
  builtin.run(shell, tail);
}

}  // namespace machine::shell
