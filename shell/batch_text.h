// How the shell reads a batch file: its lines, and what each line asks for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The shell reads at most this much of a batch file.
inline constexpr std::size_t kMaxBatchSize = 0x10000;
// A batch line is cut to what the keyboard line would hold.
inline constexpr std::size_t kMaxBatchLine = 127;

// The lines of a batch file: split at CR, LF or CR LF, ending at a Ctrl-Z.
std::vector<std::string> batch_lines(std::string_view text);

struct BatchLine {
  std::string command;  // empty for blank lines and labels
  bool silent = false;  // "@": not echoed even with echo on
};
BatchLine parse_batch_line(std::string_view line);

}  // namespace shell
