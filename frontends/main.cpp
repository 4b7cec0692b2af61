// tavrik: the virtual PC with its shell, driven by a script (--headless), in a window or
// from this terminal.
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "frontends/headless/headless.h"
#include "frontends/native_programs.h"
#include "frontends/options.h"
#include "frontends/terminal/terminal.h"
#ifdef TAVRIK_HAVE_SDL
#include "frontends/window/sdl_library.h"
#include "frontends/window/window.h"
#endif

namespace {
// A variable that is set but empty counts as no display; the null test comes first because getenv
// returns null for an unset one.
bool display_present() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}
}  // namespace

// Bad options end the run before a front-end starts, and so do the help and version texts. What
// remains is to settle which front-end runs and return its exit code.
int main(int argc, char** argv) {
  // Leaves out the program name. The views point into argv, which lasts as long as main.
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
  using frontends::FrontEnd;
  FrontEnd front_end = options.front_end;
  // The display is looked at only when the options left the choice open; a front-end named there
  // is kept.
  if (front_end == FrontEnd::kChosen) {
#ifdef TAVRIK_HAVE_SDL
    // A display but no SDL2 library to open a window on it: the terminal, as without one.
    front_end = display_present() && !frontends::window::load_sdl() ? FrontEnd::kWindow
                                                                    : FrontEnd::kTerminal;
#else
    front_end = FrontEnd::kTerminal;
#endif
  }
  switch (front_end) {
    case FrontEnd::kHeadless:
      return frontends::headless::run_headless(options, programs, std::cin, std::cout, std::cerr);
    case FrontEnd::kWindow:
#ifdef TAVRIK_HAVE_SDL
      return frontends::window::run_window(options, programs);
#else
      // A window asked for by name is an error in this build, not a reason to fall back to the
      // terminal.
      std::cerr
          << "tavrik: this tavrik was built without SDL2 and has no window (use --terminal)\n";
      return frontends::headless::kExitScriptError;
#endif
    // kChosen has been replaced above, so it is the terminal that leaves the switch here.
    case FrontEnd::kChosen:
    case FrontEnd::kTerminal:
      break;
  }
  return frontends::terminal::run_terminal(options, programs);
}
