#include "shell/shell_session.h"

#include "common/bios_data_area.h"
#include "shell/batch_text.h"
#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/expansion.h"
#include "shell/file_search.h"
#include "shell/line_input.h"
#include "shell/program_launcher.h"
#include "shell/prompt_text.h"
#include "shell/redirection.h"

namespace shell {

namespace {
constexpr uint8_t kOpenForWriting = 0x01;
constexpr uint16_t kFilesAndDirectories = kAttributeDirectory;
}  // namespace

ShellSession::ShellSession(platform::Cpu& cpu) : dos_(cpu, cpu.ds), environment_(dos_) {}

void ShellSession::print(std::string_view text) {
  if (broken_before_write()) return;
  dos_.write(text);
}

void ShellSession::print_line(std::string_view text) {
  if (broken_before_write()) return;
  std::string line(text);
  line += "\r\n";
  dos_.write(line);
}

bool ShellSession::broken_before_write() {
  if (!builtin_running_) return false;
  if (command_broken_) return true;
  // The key waiting, as DOS looks at output: the BIOS's break flag stays set after a
  // Ctrl+Break long dealt with, so it alone breaks nothing off.
  const std::optional<uint16_t> key = dos_.peek_key();
  if (!key || !(*key == 0x0000 || (*key & 0xFF) == 0x03)) return false;
  dos_.take_key();
  if (*key == 0x0000) dos_.take_break_flag();
  command_broken_ = true;
  // On the console even when the output goes to a file.
  dos_.write("^C\r\n", kStandardError);
  // A batch file then asks whether to end; "^C" has been shown already.
  if (!batches_.empty()) break_requested_ = true;
  return true;
}

void ShellSession::report(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  dos_.write(line, kStandardError);
}

void ShellSession::run() {
  // Keep 64 KiB, the segment the stack lives in; the rest is for the programs we start.
  dos_.resize_own_block(kShellParagraphs);
  if (const Builtin* utility = find_utility(own_program_name())) {
    run_builtin_checking_breaks(*utility, own_command_tail());
    dos_.terminate(error_level_);
  }
  const StartOptions start = parse_start_options(own_command_tail());
  if (start.help) {
    print_line(
        "COMMAND [/C line] [/P]\r\n"
        "  Starts the shell: /C runs the line and ends with its exit code, /P is a\r\n"
        "  first shell that runs AUTOEXEC.BAT; without them, a shell that EXIT leaves.");
    dos_.terminate(0);
  }
  if (start.command) {
    execute(*start.command);
    dos_.terminate(error_level_);
  }
  if (start.permanent) {
    run_autoexec();
  } else {
    spacing_due_ = true;  // a shell of its own starts on a fresh line
  }
  for (;;) {
    prompt();
    std::string line = read_command_line();
    if (trim_blanks(line).empty()) continue;
    history_.add(line);
    execute(line);
  }
}

std::string ShellSession::own_program_name() {
  const std::string path = environment_.read().program;  // "C:\MORE.COM"
  const std::size_t start = path.find_last_of("\\/:") + 1;
  return path.substr(start, path.find('.', start) - start);
}

std::string ShellSession::own_command_tail() {
  const uint16_t psp = dos_.segment();
  const uint8_t count = std::min<uint8_t>(dos_.cpu().read8(psp, 0x80), kMaxCommandTail + 1);
  std::string tail;
  for (uint8_t i = 0; i < count; ++i) {
    const char c = static_cast<char>(dos_.cpu().read8(psp, static_cast<uint16_t>(0x81 + i)));
    if (c == '\r') break;
    tail += c;
  }
  return tail;
}

std::optional<std::string> ShellSession::read_line_from_file() {
  std::string line;
  for (;;) {
    const std::optional<char> c = dos_.read_byte(kStandardInput);
    if (!c || *c == '\x1A') {
      if (line.empty()) return std::nullopt;
      break;
    }
    if (*c == '\r') break;
    if (*c == '\n') {
      if (line.empty()) continue;  // the end of the line before
      break;
    }
    line += *c;
  }
  print(line + "\r\n");  // shown after the prompt, as typed lines are
  return line;
}

std::string ShellSession::read_command_line() {
  // Commands from a file (COMMAND < FILE): a line at a time, up to its end, which ends
  // the shell rather than leaving it to ask for lines forever.
  if (dos_.is_file(kStandardInput)) {
    std::optional<std::string> line = read_line_from_file();
    if (!line) dos_.terminate(error_level_);
    return *line;
  }
  auto completer = [this](std::string_view prefix) {
    std::string pattern(prefix);
    const std::size_t name_start = pattern.find_last_of("\\/:") + 1;
    pattern += pattern.find('.', name_start) == std::string::npos ? "*.*" : "*";
    std::vector<std::string> names;
    for (DosResult s = dos_.find_first(pattern, kFilesAndDirectories); s.ok; s = dos_.find_next()) {
      std::string name = dos_.found().name;
      if (name != "." && name != "..") names.push_back(name);
    }
    return names;
  };
  std::optional<std::string> line = read_edited_line(dos_, history_, completer);
  if (!line) {
    spacing_due_ = false;  // "^C" ended the row: the prompt comes straight after
    return "";
  }
  print("\n");
  return *line;
}

std::string ShellSession::current_directory_text() {
  return "C:\\" + dos_.current_directory();
}

std::string ShellSession::full_name(std::string_view name) {
  return full_name_on_c(name, dos_.current_directory());
}

void ShellSession::prompt() {
  if (!echo_) return;  // as in DOS: with echo off there is no prompt
  if (spacing_due_) print("\r\n");
  spacing_due_ = false;
  print(prompt_text());
}

std::string ShellSession::prompt_text() {
  const std::optional<std::string> format = environment_.get("PROMPT");
  PromptFacts facts;
  facts.directory = current_directory_text();
  dos_.version(facts.version_major, facts.version_minor);
  facts.date = dos_.date();
  facts.time = dos_.time();
  return expand_prompt(format.value_or("$P$G"), facts);
}

void ShellSession::execute(std::string_view line, bool expand) {
  spacing_due_ = true;
  const BatchFile* running = batch();
  std::span<const std::string> parameters;
  if (running) parameters = running->parameters;
  const std::string expanded =
      expand ? expand_variables(
                   line, [this](std::string_view name) { return environment_.get(name); },
                   running ? &parameters : nullptr)
             : std::string(line);
  // FOR and IF leave redirections and pipes to the command they run, which then has its
  // own for each item ("for %v in (a b) do echo %v > %v.txt").
  const std::string word = to_upper(split_command_line(expanded).word);
  if (word == "FOR" || word == "IF") {
    run_command(expanded);
    return;
  }
  const ParsedPipeline pipeline = parse_pipeline(expanded);
  if (pipeline.syntax_error) {
    report("Syntax error");
    return;
  }
  if (pipeline.stages.size() == 1) {
    const PipeStage& only = pipeline.stages.front();
    run_stage(only.command, only.redirect.input, only.redirect.output, only.redirect.append);
    return;
  }
  // A pipe goes through temporary files, as DOS does: each command's output is the next
  // one's input, and the files go when the last command ends.
  std::string directory = environment_.get("TEMP").value_or("C:\\");
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  std::vector<std::string> files;
  for (std::size_t i = 0; i + 1 < pipeline.stages.size(); ++i) {
    std::string name = unused_name(dos_, directory, "PIPE", pipe_serial_);
    if (name.empty()) {
      report("No room for the files of a pipe in " + full_name(directory));
      return;
    }
    files.push_back(std::move(name));
  }
  for (std::size_t i = 0; i < pipeline.stages.size(); ++i) {
    const PipeStage& stage = pipeline.stages[i];
    const bool last = i + 1 == pipeline.stages.size();
    run_stage(stage.command, i == 0 ? stage.redirect.input : files[i - 1],
              last ? stage.redirect.output : files[i], last && stage.redirect.append);
  }
  for (const std::string& file : files) dos_.remove(file);
}

void ShellSession::run_stage(const std::string& command, const std::string& input,
                             const std::string& output, bool append) {
  std::optional<uint16_t> saved_input;
  std::optional<uint16_t> saved_output;
  auto restore = [&] {
    if (saved_output) {
      dos_.force_duplicate(*saved_output, kStandardOutput);
      dos_.close(*saved_output);
    }
    if (saved_input) {
      dos_.force_duplicate(*saved_input, kStandardInput);
      dos_.close(*saved_input);
    }
  };
  // Puts the file in place of a standard handle, keeping a copy of that handle to put
  // back; without a free handle for the copy nothing is redirected.
  auto redirect = [&](uint16_t file, uint16_t standard, std::optional<uint16_t>& saved) {
    DosResult copy = dos_.duplicate(standard);
    if (copy.ok) {
      saved = copy.value;
      dos_.force_duplicate(file, standard);
    }
    dos_.close(file);
    if (!copy.ok) report("Too many open files");
    return copy.ok;
  };
  if (!input.empty()) {
    DosResult opened = dos_.open_for_reading(input);
    if (!opened.ok) {
      report("File not found - " + full_name(input));
      return;
    }
    if (!redirect(opened.value, kStandardInput, saved_input)) return;
  }
  if (!output.empty()) {
    DosResult opened{false, common::kFileNotFound};
    if (append) {
      opened = dos_.open(output, kOpenForWriting);
      if (opened.ok) dos_.seek_to_end(opened.value);
    }
    if (!opened.ok) opened = dos_.create(output);
    if (!opened.ok) {
      restore();
      report("File creation error - " + full_name(output));
      return;
    }
    if (!redirect(opened.value, kStandardOutput, saved_output)) {
      restore();
      return;
    }
  }
  dos_.take_write_failure();
  run_command(command);
  const bool write_failed = dos_.take_write_failure();
  restore();
  if (write_failed && !output.empty()) report("Write failure - " + full_name(output));
}

void ShellSession::run_command(std::string_view command) {
  CommandLine line = split_command_line(command);
  if (line.word.empty()) return;
  if (is_plain_word(line.word)) {
    if (const Builtin* builtin = find_builtin(line.word)) {
      run_builtin_checking_breaks(*builtin, line.tail);
      return;
    }
  } else if (std::optional<RunTogether> split = split_run_together(line.word)) {
    if (const Builtin* builtin = find_builtin(split->name)) {
      run_builtin_checking_breaks(*builtin, split->rest + line.tail);
      return;
    }
  }
  run_program(*this, line.word, line.tail);
}

void ShellSession::run_builtin_checking_breaks(const Builtin& builtin, std::string_view tail) {
  // FOR runs built-ins in its own: the outer one's state comes back after the inner one.
  const bool outer = builtin_running_;
  if (!outer) command_broken_ = false;
  builtin_running_ = true;
  run_builtin(builtin, *this, tail);
  builtin_running_ = outer;
}

void ShellSession::start_batch(const std::string& path, std::string_view name,
                               std::string_view tail, bool call) {
  DosResult opened = dos_.open_for_reading(path);
  if (!opened.ok) {
    print_line("Batch file missing");
    return;
  }
  std::string text;
  for (;;) {
    DosResult got = dos_.read(opened.value, text);
    if (!got.ok || got.value == 0 || text.size() >= kMaxBatchSize) break;
  }
  dos_.close(opened.value);
  BatchFile file{full_name(path), batch_lines(text), 0, batch_parameters(name, tail)};
  if (!batches_.empty() && !call) {
    batches_.back() = std::move(file);  // the new batch takes this one's place
    return;
  }
  if (batches_.size() >= kMaxBatchDepth) {
    print_line("Batch files nested too deeply: " + file.path + " not called");
    end_all_batches();
    return;
  }
  const std::size_t depth = batches_.size();
  if (depth == 0) {
    // A Ctrl-C or Ctrl-Break seen at the prompt is done with.
    break_requested_ = false;
    dos_.take_break_flag();
  }
  // A batch's "echo off" lasts to its end; the prompt comes back after it.
  const bool echo_before = echo_;
  batches_.push_back(std::move(file));
  run_batches(depth);
  if (depth == 0) echo_ = echo_before;
}

void ShellSession::run_batches(std::size_t depth) {
  while (batches_.size() > depth) {
    if (break_requested_ || batch_interrupted()) {
      if (!break_requested_) print("^C\r\n");
      break_requested_ = false;
      if (ask_to_end_batch()) {
        end_all_batches();
        return;
      }
      continue;
    }
    BatchFile& file = batches_.back();
    if (file.next_line >= file.lines.size()) {
      batches_.pop_back();
      continue;
    }
    const std::string line = file.lines[file.next_line++];
    run_batch_line(line);
  }
}

bool ShellSession::batch_interrupted() {
  DosCalls& dos = dos_;
  const bool break_flag = dos.take_break_flag();
  std::optional<uint16_t> key = dos.peek_key();
  const bool ctrl_c = key && (*key & 0xFF) == 0x03;
  const bool break_word = key && *key == 0x0000;
  if (ctrl_c || break_word) dos.take_key();
  return break_flag || ctrl_c || break_word;
}

bool ShellSession::ask_to_end_batch() {
  print("Terminate batch job (Y/N)? ");
  for (;;) {
    const uint8_t key = dos_.read_key();
    if (key == 0) {
      dos_.read_key();  // an extended key: not an answer
      continue;
    }
    const char answer = static_cast<char>(key | 0x20);
    if (answer != 'y' && answer != 'n') continue;
    print(std::string(1, static_cast<char>(key)) + "\r\n");
    return answer == 'y';
  }
}

void ShellSession::run_batch_line(std::string_view line) {
  BatchLine parsed = parse_batch_line(line);
  if (parsed.command.empty()) return;
  std::span<const std::string> parameters = batches_.back().parameters;
  const std::string expanded = expand_variables(
      parsed.command, [this](std::string_view name) { return environment_.get(name); },
      &parameters);
  if (trim_blanks(expanded).empty()) return;
  if (echo_ && !parsed.silent) {
    prompt();
    print_line(expanded);
  }
  execute(expanded, false);
}

void ShellSession::run_autoexec() {
  if (!dos_.attributes(kAutoexecPath).ok) return;  // no AUTOEXEC.BAT: straight to the prompt
  start_batch(std::string(kAutoexecPath), kAutoexecPath, "", false);
}

}  // namespace shell
