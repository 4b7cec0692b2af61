// tavrik: the virtual PC with its shell, driven by a script (--headless), in a window or
// from this terminal.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/boot_drive.h"
#include "frontends/headless/headless.h"
#include "frontends/native_programs.h"
#include "frontends/options.h"
#include "frontends/ready_drive.h"
#include "frontends/terminal/terminal.h"
#include "frontends/user_folder.h"
#ifdef TAVRIK_HAVE_SDL
#include "frontends/window/sdl_library.h"
#include "frontends/window/window.h"
#endif

namespace {

#ifdef TAVRIK_HAVE_SDL
// A variable that is set but empty counts as no display, so DISPLAY="" alone does not make main
// choose the window.
bool display_present() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}
#endif

// The drive booted when no --drive is given: for a script a scratch copy of the shipped
// drive (kept alive in `scratch`), the user's own drive otherwise, its notices told here.
std::optional<std::filesystem::path> default_drive(
    bool headless, std::optional<frontends::TemporaryDrive>& scratch, std::string& error) {
  // Looked up for both branches, but only a script needs it: without a shipped drive the headless
  // branch stops with an error, while the other branch passes the empty optional on to
  // open_user_drive.
  const std::optional<std::filesystem::path> shipped = frontends::ready_drive();
  if (headless) {
    if (!shipped) {
      error =
          "no ready drive folder next to tavrik (drive/ or ../share/tavrik/drive/): "
          "give --drive DIR";
      return std::nullopt;
    }
    // The error_code overload keeps a missing or unusable temporary directory from throwing; /tmp
    // is tried instead.
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    // The copy is stored in the caller's optional because the returned path refers to it: a
    // TemporaryDrive local to this function would be gone before the machine booted from it.
    scratch = frontends::TemporaryDrive::copy_of(*shipped, temp, error);
    if (!scratch) return std::nullopt;
    return scratch->drive();
  }
  const std::optional<std::filesystem::path> folder = frontends::user_folder();
  if (!folder) {
    error = "neither XDG_DATA_HOME nor HOME says where your drive is: give --drive DIR";
    return std::nullopt;
  }
  frontends::UserDriveResult user = frontends::open_user_drive(*folder, shipped);
  if (!user.drive) {
    error = user.error;
    return std::nullopt;
  }
  for (const std::string& notice : user.drive->notices) std::cerr << notice << "\n";
  return user.drive->folder;
}

}  // namespace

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
  using frontends::FrontEnd;
  FrontEnd front_end = options.front_end;
  // Only an open choice is settled here. With SDL built in, an explicit --window skips this probe
  // and goes straight to run_window, with no fallback to the terminal.
  if (front_end == FrontEnd::kChosen) {
#ifdef TAVRIK_HAVE_SDL
    // A display but no SDL2 library to open a window on it: the terminal, as without one.
    front_end = display_present() && !frontends::window::load_sdl() ? FrontEnd::kWindow
                                                                    : FrontEnd::kTerminal;
#else
    front_end = FrontEnd::kTerminal;
#endif
  }
#ifndef TAVRIK_HAVE_SDL
  if (front_end == FrontEnd::kWindow) {
    std::cerr << "tavrik: cannot open a window: this tavrik was built without SDL2 (Debian "
                 "libsdl2-dev, then configure and build again); --terminal runs it here\n";
    return frontends::headless::kExitScriptError;
  }
#endif
  // A copy, because `options` is a const reference into the parse result and the drive may still
  // have to be filled in.
  frontends::LaunchOptions run_options = options;
  // Declared at this level so that the scratch drive outlives the front-end's run and is destroyed
  // only when main returns.
  std::optional<frontends::TemporaryDrive> scratch;
  // A folder given with --drive is used as it stands: default_drive is not called, so no scratch
  // copy is made here, even for a script.
  if (!run_options.drive) {
    std::string error;
    run_options.drive = default_drive(front_end == FrontEnd::kHeadless, scratch, error);
    if (!run_options.drive) {
      std::cerr << "tavrik: " << error << "\n";
      return frontends::headless::kExitScriptError;
    }
  }
  switch (front_end) {
    case FrontEnd::kHeadless:
      return frontends::headless::run_headless(run_options, programs, std::cin, std::cout,
                                               std::cerr);
    // Without SDL this label runs on into the terminal cases, but main has then already returned
    // for kWindow above.
    case FrontEnd::kWindow:
#ifdef TAVRIK_HAVE_SDL
      return frontends::window::run_window(run_options, programs);
#endif
    case FrontEnd::kChosen:
    case FrontEnd::kTerminal:
      break;
  }
  return frontends::terminal::run_terminal(run_options, programs);
}
