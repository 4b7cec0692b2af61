/*
 * Splits a command line in one left-to-right scan. Text gathers in the current stage, a
 * redirection sign moves the following name into that stage, and a pipe sign closes it. Errors
 * only set a flag, so the scan still reaches the end.
 */
#include "shell/redirection.h"

#include "shell/command_line.h"

namespace shell {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool ends_file_name(char c) {
  return is_blank(c) || c == '<' || c == '>' || c == '|';
}

// Reads the file name after a redirection sign at `i`; empty when there is none.
std::string take_file_name(std::string_view line, std::size_t& i) {
  while (i < line.size() && is_blank(line[i])) ++i;
  // Stops on the delimiter without consuming it, so in "a>b|c" the caller's loop still sees the
  // pipe sign.
  const std::size_t start = i;
  while (i < line.size() && !ends_file_name(line[i])) ++i;
  return std::string(line.substr(start, i - start));
}

}  // namespace

ParsedPipeline parse_pipeline(std::string_view line) {
  ParsedPipeline result;
  PipeStage stage;
  bool quoted = false;
  auto finish_stage = [&] {
    if (trim_blanks(stage.command).empty()) result.syntax_error = true;
    result.stages.push_back(std::move(stage));
    // The moved-from stage is replaced, so no redirection carries over to the next command.
    stage = PipeStage{};
  };
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '<' && c != '>' && c != '|')) {
      stage.command.push_back(c);
      ++i;
      continue;
    }
    if (c == '|') {
      finish_stage();
      ++i;
      continue;
    }
    const bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
    i += append ? 2 : 1;
    std::string name = take_file_name(line, i);
    if (name.empty()) result.syntax_error = true;
    if (c == '<') {
      stage.redirect.input = std::move(name);
    } else {
      stage.redirect.output = std::move(name);
      stage.redirect.append = append;
    }
  }
  // A blank line gives no stages and no error, while "dir |" adds an empty last stage, which sets
  // the error.
  if (!result.stages.empty() || !trim_blanks(stage.command).empty()) finish_stage();
  return result;
}

}  // namespace shell
