// date and time: show DOS's clock and ask for a new value until DOS takes one or the
// answer is an empty line.
#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/date_time_text.h"
#include "shell/shell_session.h"

namespace shell {

namespace {

// Tries the value given with the command, then asks while DOS refuses what was typed;
// an empty answer keeps the current value.
template <typename Set>
void ask_until_accepted(ShellSession& shell, std::string_view given, std::string_view question,
                        std::string_view refusal, Set set) {
  std::string answer(trim_blanks(given));
  bool have_answer = !answer.empty();
  for (;;) {
    if (have_answer) {
      if (set(answer)) return;
      shell.print_line(refusal);
    }
    shell.print(question);
    answer = shell.dos().read_line();
    shell.print("\n");  // the line input echoed only the CR
    if (trim_blanks(answer).empty()) return;
    have_answer = true;
  }
}

}  // namespace

void date_command(ShellSession& shell, std::string_view tail) {
  DosCalls& dos = shell.dos();
  if (trim_blanks(tail).empty()) shell.print_line(current_date_text(dos.date()));
  ask_until_accepted(shell, tail, "Enter new date (mm-dd-yy): ", "Invalid date",
                     [&](std::string_view text) {
                       auto d = parse_date(text);
                       return d && dos.set_date(*d);
                     });
}

void time_command(ShellSession& shell, std::string_view tail) {
  DosCalls& dos = shell.dos();
  if (trim_blanks(tail).empty()) shell.print_line(current_time_text(dos.time()));
  ask_until_accepted(shell, tail, "Enter new time (hh:mm:ss): ", "Invalid time",
                     [&](std::string_view text) {
                       auto t = parse_time(text);
                       return t && dos.set_time(*t);
                     });
}

}  // namespace shell
