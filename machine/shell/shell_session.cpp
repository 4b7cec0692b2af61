#include "machine/shell/shell_session.h"

#include "machine/shell/batch_text.h"
#include "machine/shell/builtins.h"
#include "machine/shell/command_line.h"
#include "machine/shell/program_launcher.h"

namespace machine::shell {

ShellSession::ShellSession(platform::Cpu& cpu) : dos_(cpu, cpu.ds) {}

void ShellSession::print_line(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  dos_.write(line);
}

void ShellSession::run() {
  // Keep 64 KiB, the segment the stack lives in; the rest is for the programs we start.
  dos_.resize_own_block(kShellParagraphs);
  run_autoexec();
  for (;;) {
    prompt();
    std::string line = dos_.read_line();
    print("\n");  // DOS's line input echoes only the CR of the Enter key
    if (trim_blanks(line).empty()) continue;
    execute(line);
  }
}

void ShellSession::prompt() {
  if (!echo_) return;  // as in DOS: with echo off there is no prompt
  if (spacing_due_) print("\r\n");
  spacing_due_ = false;
  print(kPrompt);
}

void ShellSession::execute(std::string_view line) {
  spacing_due_ = true;
  CommandLine command = split_command_line(line);
  if (is_plain_word(command.word)) {
    if (const Builtin* builtin = find_builtin(command.word)) {
      run_builtin(*builtin, *this, command.tail);
      return;
    }
  }
  run_program(*this, command.word, command.tail);
}

void ShellSession::run_autoexec() {
  DosStatus opened = dos_.open_for_reading(kAutoexecPath);
  if (opened.failed) return;  // no AUTOEXEC.BAT: straight to the prompt
  std::string text;
  for (;;) {
    DosStatus got = dos_.read(opened.value, text);
    if (got.failed || got.value == 0 || text.size() >= kMaxBatchSize) break;
  }
  dos_.close(opened.value);
  // A batch's "echo off" lasts to its end; the prompt comes back after it.
  const bool echo_before = echo_;
  for (const std::string& line : batch_lines(text)) run_batch_line(line);
  echo_ = echo_before;
}

void ShellSession::run_batch_line(std::string_view line) {
  BatchLine batch = parse_batch_line(line);
  if (batch.command.empty()) return;
  if (echo_ && !batch.silent) {
    prompt();
    print_line(batch.command);
  }
  execute(batch.command);
}

}  // namespace machine::shell
