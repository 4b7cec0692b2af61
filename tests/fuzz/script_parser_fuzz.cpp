// The headless script parser on any text: every line is a command, a blank or comment
// line, or an error that names its line, and a message carries no control byte raw (it
// goes to the terminal).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frontends/headless/script_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const frontends::headless::ParsedScript script = frontends::headless::parse_script(text);
  if (script.error) {
    if (script.error->line < 1) std::abort();
    for (const char c : script.error->message) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
    if (!script.lines.empty() && script.lines.back().number > script.error->line) std::abort();
  }
  int previous = 0;
  for (const frontends::headless::ScriptLine& line : script.lines) {
    if (line.number <= previous) std::abort();  // numbered in order, one command a line
    previous = line.number;
  }
  return 0;
}
