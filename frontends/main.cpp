// tavrik: the virtual PC with its shell, driven by a script (--headless) or from this
// terminal.
#include <iostream>
#include <string_view>
#include <vector>

#include "frontends/headless/headless.h"
#include "frontends/native_programs.h"
#include "frontends/options.h"
#include "frontends/terminal/terminal.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  frontends::ParsedOptions parsed = frontends::parse_options(args);
  if (!parsed.options) {
    std::cerr << "tavrik: " << parsed.error << "\n";
    return frontends::headless::kExitScriptError;
  }
  const frontends::LaunchOptions& options = *parsed.options;
  if (options.help) {
    std::cout << frontends::help_text();
    return 0;
  }
  if (options.version) {
    std::cout << frontends::version_text();
    return 0;
  }
  const std::span<const platform::NativeProgram> programs = frontends::native_programs();
  if (!options.headless) return frontends::terminal::run_terminal(options, programs);
  return frontends::headless::run_headless(options, programs, std::cin, std::cout, std::cerr);
}
