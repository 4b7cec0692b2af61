// A batch file while it runs: its lines, the next one to run, and its parameters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct BatchFile {
  std::string path;                     // the full name, "C:\GO.BAT"
  std::vector<std::string> lines;       // as batch_lines() split them
  std::size_t next_line = 0;            // index into `lines`
  std::vector<std::string> parameters;  // %0 (the name as typed), then %1 and on
};

// The parameters of a batch as DOS splits its command tail: at blanks, commas,
// semicolons and equals signs; "%0" is the name it was started by.
std::vector<std::string> batch_parameters(std::string_view name, std::string_view tail);

// The line after ":label" (labels compare ignoring case, on their first 8 characters),
// or nothing when the batch has no such label.
std::optional<std::size_t> line_after_label(const std::vector<std::string>& lines,
                                            std::string_view label);

}  // namespace shell
