// One run of the shell: the AUTOEXEC.BAT batch, then the prompt loop. Its state (echo,
// the line spacing) lives in this object for as long as the shell runs.
#pragma once

#include <string>
#include <string_view>

#include "machine/shell/dos_calls.h"

namespace machine::shell {

inline constexpr std::string_view kPrompt = "C:\\>";
inline constexpr std::string_view kAutoexecPath = "C:\\AUTOEXEC.BAT";

class ShellSession {
 public:
  // The shell starts with DS=ES=SS at its PSP, which holds its workspace.
  explicit ShellSession(platform::Cpu& cpu);

  // Returns only if DOS lets the shell's exit return, which it never does.
  void run();

  DosCalls& dos() { return dos_; }
  void print(std::string_view text) { dos_.write(text); }
  void print_line(std::string_view text);
  bool echo() const { return echo_; }
  void set_echo(bool on) { echo_ = on; }
  // The next prompt goes on the top line: the screen was just cleared.
  void start_at_top() { spacing_due_ = false; }

  // Runs one command line (a built-in or a program on C:).
  void execute(std::string_view line);

 private:
  void run_autoexec();
  void run_batch_line(std::string_view line);
  void prompt();

  DosCalls dos_;
  bool echo_ = true;
  bool spacing_due_ = false;  // a command ran: a blank line comes before the next prompt
};

}  // namespace machine::shell
