// How the shell splits a command line into the commands of a pipe and their
// redirections: "<" standard input from a file, ">" standard output to a new file, ">>"
// appended to one, "|" the output of one command as the input of the next. Inside double
// quotes these characters are text; a quote left open runs to the end of the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct Redirections {
  std::string input;   // empty: standard input stays
  std::string output;  // empty: standard output stays
  bool append = false;
};

struct PipeStage {
  std::string command;  // the command with its redirections taken out
  Redirections redirect;
};

struct ParsedPipeline {
  std::vector<PipeStage> stages;
  bool syntax_error = false;  // a redirection without a file, or an empty side of a pipe
};

ParsedPipeline parse_pipeline(std::string_view line);

}  // namespace shell
