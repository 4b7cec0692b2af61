/*
 * Ties each command name to its routine and usage text in two constant tables, one for the
 * built-ins and one for the commands started as programs, and looks names up in them. Both lookups
 * go through one search that ignores case and gives a pointer to the table entry, or null when no
 * name matches. That entry then goes to run_builtin with the session and the tail, which prints
 * the usage or calls the routine. The tables never change at run time; whatever a command alters
 * is reached through the session it is given.
 */
#include "shell/builtins.h"

#include <array>

#include "shell/command_line.h"
#include "shell/shell_session.h"

namespace shell {

namespace {
// New built-ins join here.
constexpr std::string_view kCdUsage =
    "CD [directory]\r\nCHDIR [directory]\r\n"
    "  Shows the current directory, or changes it (\"cd ..\" goes up, \"cd \\\" to the root).";
// Usage texts that two names share are constants of their own, so that MD and MKDIR cannot drift
// apart in what they show.
constexpr std::string_view kMdUsage = "MD directory\r\nMKDIR directory\r\n  Makes a directory.";
constexpr std::string_view kRdUsage =
    "RD directory\r\nRMDIR directory\r\n  Removes an empty directory.";
// Lines inside a usage text are parted by \r\n, and the last has none because run_builtin hands
// the text to print_line. The switches are described by hand: a change in delete_command has to be
// repeated here.
constexpr std::string_view kDelUsage =
    "DEL name [/P]\r\nERASE name [/P]\r\n"
    "  Deletes files; wildcards allowed (*.* or a directory asks first);\r\n"
    "  /P asks for each file.";
constexpr std::string_view kRenUsage =
    "REN name newname\r\nRENAME name newname\r\n"
    "  Renames files in their directory; wildcards allowed (ren *.txt *.bak).";

// An alias is an entry of its own with the same routine: "del" and "erase" both run
// delete_command, which is not told which name was typed. The array takes its size from the
// entries, so a new one needs no count changed. The names are unique, so their order does not
// affect a lookup, but builtins() shows it to callers.
constexpr std::array kBuiltins = {
    Builtin{"call", call_command,
            "CALL batch [parameters]\r\n  Runs a batch file and comes back to the next line."},
    Builtin{"cd", change_directory_command, kCdUsage},
    Builtin{"chdir", change_directory_command, kCdUsage},
    Builtin{"cls", clear_screen_command, "CLS\r\n  Clears the screen."},
    Builtin{"copy", copy_command,
            "COPY source[+source...] [destination] [/A | /B]\r\n"
            "  Copies files to a directory or a file; + joins files into one.\r\n"
            "  /A text up to its Ctrl-Z, /B every byte."},
    Builtin{"date", date_command,
            "DATE [mm-dd-yy]\r\n  Shows the date and asks for a new one (Enter keeps it)."},
    Builtin{"del", delete_command, kDelUsage},
    Builtin{"dir", directory_command,
            "DIR [name] [/P] [/W] [/B] [/S] [/L] [/A[[:]attributes]] [/O[[:]order]]\r\n"
            "  Lists files: /P pauses each screen, /W wide, /B names only, /S sub folders\r\n"
            "  too, /L lower case, /A every entry or those with attributes D H S R A\r\n"
            "  (- refuses one), /O sorted by N name, E extension, S size, D date,\r\n"
            "  G directories first (- reverses one)."},
    Builtin{"echo", echo_command,
            "ECHO [ON | OFF | text]\r\nECHO.\r\n"
            "  Shows text (ECHO. an empty line), or turns the echo of batch lines on or off."},
    Builtin{"erase", delete_command, kDelUsage},
    Builtin{"exit", exit_command,
            "EXIT\r\n  Ends the shell: COMMAND started as a program goes back to the program "
            "that\r\n  started it; the first shell ends and the machine powers off."},
    Builtin{"for", for_command,
            "FOR %variable IN (set) DO command\r\n"
            "  Runs the command for each item of the set (wildcards name files);\r\n"
            "  in a batch file the variable is written %%variable."},
    Builtin{"goto", goto_command, "GOTO label\r\n  Goes on at the line after :label."},
    Builtin{"if", if_command,
            "IF [NOT] ERRORLEVEL number command\r\nIF [NOT] string1==string2 command\r\n"
            "IF [NOT] EXIST name command\r\n  Runs the command when the condition holds."},
    Builtin{"md", make_directory_command, kMdUsage},
    Builtin{"mkdir", make_directory_command, kMdUsage},
    Builtin{"path", path_command,
            "PATH [directory[;directory...]]\r\nPATH ;\r\n"
            "  Shows or sets where programs are searched for (PATH ; clears it)."},
    Builtin{"pause", pause_command, "PAUSE\r\n  Waits for a key."},
    Builtin{"prompt", prompt_command,
            "PROMPT [text]\r\n  Sets the prompt: $P directory, $G >, $L <, $B |, $Q =, $$ $,\r\n"
            "  $N drive, $D date, $T time, $V version, $H backspace, $E Esc, $_ new line."},
    Builtin{"rd", remove_directory_command, kRdUsage},
    Builtin{"rem", remark_command, "REM [text]\r\n  A remark: does nothing."},
    Builtin{"ren", rename_command, kRenUsage},
    Builtin{"rename", rename_command, kRenUsage},
    Builtin{"rmdir", remove_directory_command, kRdUsage},
    Builtin{"set", set_command,
            "SET [name=[value]]\r\n  Shows the environment, or sets (an empty value removes) a "
            "variable."},
    Builtin{"shift", shift_command, "SHIFT\r\n  Moves a batch file's parameters down by one."},
    Builtin{"time", time_command,
            "TIME [hh:mm:ss]\r\n  Shows the time and asks for a new one (Enter keeps it)."},
    Builtin{"type", type_command, "TYPE file\r\n  Shows a text file."},
    Builtin{"ver", version_command, "VER\r\n  Shows the DOS version."},
    Builtin{"vol", volume_command, "VOL [C:]\r\n  Shows the volume label of the drive."},
};

// Commands that DOS ships as programs of their own rather than as COMMAND's built-ins:
// the drive's MEM.COM, MODE.COM, MORE.COM and PRINT.COM are the shell started under
// those names, found along the PATH like any program.
constexpr std::array kUtilities = {
    Builtin{"mem", memory_command,
            "MEM [/C] [/D]\r\n  Shows conventional memory: the totals, /C each program's "
            "size, /D the blocks."},
    Builtin{"mode", mode_command,
            "MODE CO80 | CO40 | BW80 | BW40 | MONO [,rows]\r\nMODE rows\r\n"
            "  Sets the display mode or the text rows: 25, 43 (EGA) or 50 (VGA).\r\n"
            "  Without parameters shows the mode, columns and rows."},
    Builtin{"more", more_command,
            "MORE < file\r\ncommand | MORE\r\n"
            "  Shows standard input a screenful at a time; a key shows the next."},
    Builtin{"print", print_command,
            "PRINT file...\r\n  Sends text files to the printer (LPT1), each up to its end "
            "or a Ctrl-Z."},
};

// Compares whole names one after another, so "di" does not find "dir". The pointer returned stays
// valid for the life of the program, as both tables passed in are static.
const Builtin* find_in(std::span<const Builtin> table, std::string_view word) {
  for (const Builtin& b : table) {
    // The loop variable must stay a reference: the address of a copy would dangle once the
    // function returns.
    if (equals_ignoring_case(b.name, word)) return &b;
  }
  return nullptr;
}
}  // namespace

// A view of the table itself, not a copy, in the order of its entries.
std::span<const Builtin> builtins() {
  return kBuiltins;
}

std::span<const Builtin> utilities() {
  return kUtilities;
}

// "DIR" and "dir" find the same entry, while "mode" gives null here, because it stands in the
// other table. The word must already be free of blanks and switches.
const Builtin* find_builtin(std::string_view word) {
  return find_in(kBuiltins, word);
}

// Takes the bare name: "MORE" is found, "MORE.COM" is not, since nothing here strips a path or an
// extension.
const Builtin* find_utility(std::string_view name) {
  return find_in(kUtilities, name);
}

// Only a tail that is nothing but the help switch counts as a request: " /? " shows the usage,
// while "*.* /?" goes to the routine like any other parameters.
void run_builtin(const Builtin& builtin, ShellSession& shell, std::string_view tail) {
  if (is_help_request(tail)) {
    shell.print_line(builtin.usage);
    return;
  }
  // The tail goes on untrimmed, leading blanks included, so each routine does its own trimming.
  builtin.run(shell, tail);
}

}  // namespace shell
