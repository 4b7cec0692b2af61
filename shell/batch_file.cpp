#include "shell/batch_file.h"

#include "shell/command_line.h"

namespace shell {

namespace {
constexpr std::size_t kLabelLength = 8;

// A label ends at a blank or a delimiter; only its first 8 characters count.
std::string label_key(std::string_view text) {
  std::size_t end = text.find_first_of(" \t,;=");
  return to_upper(text.substr(0, std::min(end, kLabelLength)));
}
}  // namespace

std::vector<std::string> batch_parameters(std::string_view name, std::string_view tail) {
  std::vector<std::string> parameters{std::string(name)};
  for (std::string_view p : parameters_of(tail)) parameters.emplace_back(p);
  return parameters;
}

std::optional<std::size_t> line_after_label(const std::vector<std::string>& lines,
                                            std::string_view label) {
  std::string_view wanted = trim_blanks(label);
  if (!wanted.empty() && wanted.front() == ':') wanted.remove_prefix(1);
  const std::string key = label_key(wanted);
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = trim_blanks(lines[i]);
    if (line.empty() || line.front() != ':') continue;
    if (label_key(line.substr(1)) == key) return i + 1;
  }
  return std::nullopt;
}

}  // namespace shell
