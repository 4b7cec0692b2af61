#include "shell/batch_text.h"

#include "shell/command_line.h"

namespace shell {

std::vector<std::string> batch_lines(std::string_view text) {
  std::size_t end_of_file = text.find('\x1A');
  if (end_of_file != std::string_view::npos) text = text.substr(0, end_of_file);
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    lines.emplace_back(line.substr(0, kMaxBatchLine));
    if (end == std::string_view::npos) break;
    std::size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    text.remove_prefix(next);
  }
  return lines;
}

BatchLine parse_batch_line(std::string_view line) {
  BatchLine result;
  std::string_view rest = trim_blanks(line);
  if (!rest.empty() && rest.front() == '@') {
    result.silent = true;
    rest = trim_blanks(rest.substr(1));
  }
  if (!rest.empty() && rest.front() == ':') return result;  // a label: nothing to run
  result.command = std::string(rest);
  return result;
}

}  // namespace shell
