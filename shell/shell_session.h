// One run of the shell: the AUTOEXEC.BAT batch (for the first shell), then the prompt
// loop; or one command line, for COMMAND /C; or, started as MEM, MODE, MORE or PRINT,
// that command. Its state (echo,
// the batch files running, the last exit code, the line history) lives in this object
// for as long as the shell runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/batch_file.h"
#include "shell/dos_calls.h"
#include "shell/environment.h"
#include "shell/line_editor.h"

namespace shell {

struct Builtin;

inline constexpr std::string_view kAutoexecPath = "C:\\AUTOEXEC.BAT";
// Batch files calling batch files: deeper than this is taken for a runaway CALL.
inline constexpr std::size_t kMaxBatchDepth = 16;

class ShellSession {
 public:
  // The shell starts with DS=ES=SS at its PSP, which holds its workspace.
  explicit ShellSession(platform::Cpu& cpu);

  // Returns only if DOS lets the shell's exit return, which it never does.
  void run();

  DosCalls& dos() { return dos_; }
  Environment& environment() { return environment_; }
  // What a command writes: while a built-in runs, a Ctrl-C or Ctrl+Break waiting before a
  // write breaks the command off (as DOS looks for one at each write): "^C" is shown, and
  // from then on the command's output is dropped and command_broken() says so.
  void print(std::string_view text);
  void print_line(std::string_view text);
  // The built-in running now was broken off by Ctrl-C: its loops stop.
  bool command_broken() const { return command_broken_; }
  // Messages about the command line itself go to the console even when output is
  // redirected (standard error).
  void report(std::string_view text);
  bool echo() const { return echo_; }
  void set_echo(bool on) { echo_ = on; }
  // The next prompt goes on the top line: the screen was just cleared.
  void start_at_top() { spacing_due_ = false; }
  uint8_t error_level() const { return error_level_; }
  void set_error_level(uint8_t level) { error_level_ = level; }
  // Ctrl-C seen by a command (pause): a running batch asks whether to end.
  void request_break() { break_requested_ = true; }

  // "C:\" or "C:\SUB\DEEPER".
  std::string current_directory_text();
  // A name as the full name on C: seen from the current directory.
  std::string full_name(std::string_view name);

  // Runs one command line: variables expanded (unless they already are), then its pipe
  // and redirections.
  void execute(std::string_view line, bool expand = true);
  // Runs one command without redirections: a built-in, a batch file or a program.
  void run_command(std::string_view command);

  // --- batch files ---
  BatchFile* batch() { return batches_.empty() ? nullptr : &batches_.back(); }
  // Starts the batch file: CALL runs it to its end and comes back; otherwise it takes the
  // place of the batch running now, if any.
  void start_batch(const std::string& path, std::string_view name, std::string_view tail,
                   bool call);
  // Ends every batch file (Ctrl-C answered Y, a runaway CALL).
  void end_all_batches() { batches_.clear(); }

 private:
  void run_autoexec();
  std::string own_command_tail();  // at its PSP's 80h
  // The name DOS started it under, from its environment ("MORE" for C:\MORE.COM).
  std::string own_program_name();
  // Runs lines from batch files until there are `depth` of them left.
  void run_batches(std::size_t depth);
  void run_batch_line(std::string_view line);
  // Before a write of a built-in: true when it has been broken off (now or before).
  bool broken_before_write();
  void run_builtin_checking_breaks(const Builtin& builtin, std::string_view tail);
  // Ctrl-C or Ctrl-Break waiting: asks whether to end the batch; true when it must end.
  bool batch_interrupted();
  bool ask_to_end_batch();  // "Terminate batch job (Y/N)?": true for Y
  void run_stage(const std::string& command, const std::string& input, const std::string& output,
                 bool append);
  void prompt();
  std::string prompt_text();
  std::string read_command_line();
  std::optional<std::string> read_line_from_file();

  DosCalls dos_;
  Environment environment_;
  LineHistory history_;
  std::vector<BatchFile> batches_;
  bool echo_ = true;
  bool spacing_due_ = false;  // a command ran: a blank line comes before the next prompt
  uint8_t error_level_ = 0;
  bool break_requested_ = false;
  bool builtin_running_ = false;
  bool command_broken_ = false;
  unsigned pipe_serial_ = 0;
};

}  // namespace shell
