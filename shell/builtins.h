// The shell's built-in commands, found by name through one table, and the commands DOS
// ships as programs, which the shell runs when started as one of them.
#pragma once

#include <span>
#include <string_view>

namespace shell {

class ShellSession;

using BuiltinRoutine = void (*)(ShellSession& shell, std::string_view tail);

struct Builtin {
  std::string_view name;  // lower case; matched ignoring case
  BuiltinRoutine run;
  std::string_view usage;  // shown for "/?" or "--help", one line per entry
};

std::span<const Builtin> builtins();
const Builtin* find_builtin(std::string_view word);
// The commands DOS has as programs (MEM, MODE, MORE, PRINT): the shell runs one when it
// is started under its name.
std::span<const Builtin> utilities();
const Builtin* find_utility(std::string_view name);
// Runs the built-in, or shows its usage when the tail asks for help.
void run_builtin(const Builtin& builtin, ShellSession& shell, std::string_view tail);

// The built-ins, in files by subject.
void echo_command(ShellSession& shell, std::string_view tail);
void remark_command(ShellSession& shell, std::string_view tail);
void clear_screen_command(ShellSession& shell, std::string_view tail);
void version_command(ShellSession& shell, std::string_view tail);
void exit_command(ShellSession& shell, std::string_view tail);
void memory_command(ShellSession& shell, std::string_view tail);
void directory_command(ShellSession& shell, std::string_view tail);
void type_command(ShellSession& shell, std::string_view tail);
void date_command(ShellSession& shell, std::string_view tail);
void time_command(ShellSession& shell, std::string_view tail);
void mode_command(ShellSession& shell, std::string_view tail);
void print_command(ShellSession& shell, std::string_view tail);
void volume_command(ShellSession& shell, std::string_view tail);
void pause_command(ShellSession& shell, std::string_view tail);
void set_command(ShellSession& shell, std::string_view tail);
void path_command(ShellSession& shell, std::string_view tail);
void prompt_command(ShellSession& shell, std::string_view tail);
void change_directory_command(ShellSession& shell, std::string_view tail);
void make_directory_command(ShellSession& shell, std::string_view tail);
void remove_directory_command(ShellSession& shell, std::string_view tail);
void copy_command(ShellSession& shell, std::string_view tail);
void delete_command(ShellSession& shell, std::string_view tail);
void rename_command(ShellSession& shell, std::string_view tail);
void goto_command(ShellSession& shell, std::string_view tail);
void shift_command(ShellSession& shell, std::string_view tail);
void call_command(ShellSession& shell, std::string_view tail);
void if_command(ShellSession& shell, std::string_view tail);
void for_command(ShellSession& shell, std::string_view tail);
void more_command(ShellSession& shell, std::string_view tail);

}  // namespace shell
