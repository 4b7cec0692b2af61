// How the shell reads a command line: the command word, its tail, the program files a
// word names, and the command tail DOS hands to a program. Pure text functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// A line split at the end of its first word. The tail is everything after the word,
// leading blanks kept, as DOS passes it to a program.
struct CommandLine {
  std::string word;
  std::string tail;
};
CommandLine split_command_line(std::string_view line);

std::string_view trim_blanks(std::string_view text);
// The parameters of a tail as DOS delimits them: blanks, commas, semicolons, equals signs.
std::vector<std::string_view> parameters_of(std::string_view tail);
// A file name as the full upper-case name on C:, from the current directory ("SUB", or
// empty for the root): "x.txt" -> "C:\SUB\X.TXT". "." and ".." parts are resolved (a ".."
// above the root stays, as DOS will refuse it); a name with a drive keeps it.
std::string full_name_on_c(std::string_view name, std::string_view current_directory = "");
bool equals_ignoring_case(std::string_view a, std::string_view b);
std::string to_upper(std::string_view text);

// True for a tail that asks a built-in for its help ("/?" or "--help").
bool is_help_request(std::string_view tail);

// True when the word could name a built-in: no drive, no path, no extension.
bool is_plain_word(std::string_view word);

// DOS also takes a built-in run together with what follows it: "cd..", "cd\", "echo.",
// "dir/w". The built-in's name and the rest, or nothing when the word starts with no
// plain name followed by one of those characters.
struct RunTogether {
  std::string name;
  std::string rest;
};
std::optional<RunTogether> split_run_together(std::string_view word);

// What a command word names outside the built-ins.
struct ProgramLookup {
  enum class Kind {
    kPrograms,      // try `paths` in order: programs (.COM, .EXE) and batch files (.BAT)
    kNotAProgram,   // an extension other than COM or EXE, a wildcard, no name
    kInvalidDrive,  // a drive other than C:
    kDriveOnly,     // just "C:": nothing to run
  };
  Kind kind = Kind::kNotAProgram;
  std::vector<std::string> paths;  // names as DOS takes them, upper case
};
// The names to try for a command word: in the current directory, then (for a word
// without drive or path) in each directory of `search_path` (PATH's value, ';' between).
ProgramLookup look_up_program(std::string_view word, std::string_view search_path = "");
bool is_batch_name(std::string_view path);

// How the shell was started, from its own command tail: "/P" is the first shell, that runs
// AUTOEXEC.BAT and stays; "/C line" runs the line and ends with its exit code; anything
// else (a folder for COMSPEC, as DOS's COMMAND takes one) gives a shell of its own that
// EXIT leaves. "/?" or "--help" before any "/C" asks for the usage instead.
struct StartOptions {
  bool help = false;
  bool permanent = false;
  std::optional<std::string> command;
};
StartOptions parse_start_options(std::string_view tail);

// DOS's command tail as it lies at PSP 80h: a count byte, at most 126 characters, CR.
inline constexpr std::size_t kMaxCommandTail = 126;
std::vector<uint8_t> make_command_tail(std::string_view tail);

}  // namespace shell
