// The batch commands: goto, shift, call, if and for. goto and shift act on the batch file
// that runs; at the prompt they do nothing, as in DOS.
#include <charconv>

#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/file_search.h"
#include "shell/shell_session.h"

namespace shell {

namespace {
constexpr std::string_view kSyntaxError = "Syntax error";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The next blank-delimited word of `text`, taken off its front.
std::string_view take_word(std::string_view& text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  const std::size_t start = i;
  while (i < text.size() && !is_blank(text[i])) ++i;
  std::string_view word = text.substr(start, i - start);
  text.remove_prefix(i);
  return word;
}

// "a==b rest": the two strings and the rest; blanks around "==" are allowed.
bool split_comparison(std::string_view text, std::string& left, std::string& right,
                      std::string_view& rest) {
  const std::size_t equals = text.find("==");
  if (equals == std::string_view::npos) return false;
  left = std::string(trim_blanks(text.substr(0, equals)));
  std::string_view after = text.substr(equals + 2);
  right = std::string(take_word(after));
  rest = after;
  return !left.empty() && left.find_first_of(" \t") == std::string::npos && !right.empty();
}
}  // namespace

void goto_command(ShellSession& shell, std::string_view tail) {
  BatchFile* batch = shell.batch();
  if (!batch) return;
  std::string_view rest = tail;
  std::string_view label = take_word(rest);
  std::optional<std::size_t> line = line_after_label(batch->lines, label);
  if (!line) {
    shell.print_line("Label not found");
    batch->next_line = batch->lines.size();  // the batch ends
    return;
  }
  batch->next_line = *line;
}

void shift_command(ShellSession& shell, std::string_view) {
  if (BatchFile* batch = shell.batch(); batch && !batch->parameters.empty()) {
    batch->parameters.erase(batch->parameters.begin());
  }
}

void call_command(ShellSession& shell, std::string_view tail) {
  const CommandLine line = split_command_line(tail);
  if (line.word.empty()) return;
  ProgramLookup lookup = look_up_program(line.word, shell.environment().get("PATH").value_or(""));
  if (lookup.kind == ProgramLookup::Kind::kPrograms) {
    for (const std::string& path : lookup.paths) {
      if (!is_batch_name(path) || !shell.dos().attributes(path).ok) continue;
      shell.start_batch(path, line.word, line.tail, true);
      return;
    }
  }
  shell.run_command(tail);  // CALL of a program or a built-in just runs it
}

void if_command(ShellSession& shell, std::string_view tail) {
  std::string_view rest = tail;
  std::string_view word = take_word(rest);
  bool negate = false;
  if (equals_ignoring_case(word, "not")) {
    negate = true;
    word = take_word(rest);
  }
  bool holds = false;
  if (equals_ignoring_case(word, "errorlevel")) {
    std::string_view number = take_word(rest);
    unsigned level = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), level);
    if (number.empty() || error != std::errc{} || end != number.data() + number.size()) {
      shell.print_line(kSyntaxError);
      return;
    }
    holds = shell.error_level() >= level;
  } else if (equals_ignoring_case(word, "exist")) {
    std::string_view name = take_word(rest);
    if (name.empty()) {
      shell.print_line(kSyntaxError);
      return;
    }
    holds = has_wildcards(name) ? !find_files(shell.dos(), name, 0).empty()
                                : shell.dos().attributes(name).ok;
  } else {
    std::string left;
    std::string right;
    // The comparison starts at the word just read.
    std::string_view comparison = tail.substr(tail.size() - rest.size() - word.size());
    if (!split_comparison(comparison, left, right, rest)) {
      shell.print_line(kSyntaxError);
      return;
    }
    holds = left == right;
  }
  if (trim_blanks(rest).empty()) {
    shell.print_line(kSyntaxError);
    return;
  }
  if (holds != negate) shell.execute(rest, false);
}

void for_command(ShellSession& shell, std::string_view tail) {
  std::string_view rest = tail;
  const std::string_view variable = take_word(rest);
  const std::string_view in = take_word(rest);
  const std::size_t open = rest.find('(');
  const std::size_t close = rest.find(')');
  const bool shaped = variable.size() == 2 && variable[0] == '%' &&
                      equals_ignoring_case(in, "in") && open != std::string_view::npos &&
                      close != std::string_view::npos && open < close &&
                      trim_blanks(rest.substr(0, open)).empty();
  if (!shaped) {
    shell.print_line(kSyntaxError);
    return;
  }
  std::string_view after = rest.substr(close + 1);
  const std::string_view doing = take_word(after);
  if (!equals_ignoring_case(doing, "do") || trim_blanks(after).empty()) {
    shell.print_line(kSyntaxError);
    return;
  }
  const std::string command(trim_blanks(after));
  std::vector<std::string> items;
  for (std::string_view item : parameters_of(rest.substr(open + 1, close - open - 1))) {
    if (!has_wildcards(item)) {
      items.emplace_back(item);
      continue;
    }
    const std::string directory = directory_part(item);
    for (const FoundFile& f : find_files(shell.dos(), item, 0)) items.push_back(directory + f.name);
  }
  for (const std::string& item : items) {
    if (shell.command_broken()) break;
    std::string line;
    for (std::size_t i = 0; i < command.size(); ++i) {
      if (command.compare(i, variable.size(), variable) == 0) {
        line += item;
        i += variable.size() - 1;
      } else {
        line.push_back(command[i]);
      }
    }
    shell.execute(line, false);
  }
}

}  // namespace shell
