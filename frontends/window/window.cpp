/*
 * Sets up the machine and its session files, gives the machine a window as its host and runs it to
 * the end, then maps the outcome to an exit code.
 */
#include "frontends/window/window.h"

#include <iostream>

#include "frontends/output_folder.h"
#include "frontends/real_time_pace.h"
#include "frontends/session_files.h"
#include "frontends/window/window_host.h"
#include "machine/machine.h"

namespace frontends::window {

int run_window(const LaunchOptions& options, std::span<const platform::NativeProgram> programs) {
  machine::Machine machine(machine_config(options, host_local_time()), programs);
  SessionFiles files;
  const std::filesystem::path folder = output_folder();
  if (auto error = files.open(options, machine, folder / "printer.txt")) {
    std::cerr << "tavrik: " << *error << "\n";
    return 2;
  }
  machine::RunResult result;
  {
    // The host sits in an inner block so that its window is gone before a fault is printed. It is
    // declared after files, which it points to.
    WindowSettings settings;
    settings.output_folder = folder;
    settings.whole_pixels = options.whole_pixels;
    WindowHost host(settings);
    host.watch(files);
    if (!host.ready()) {
      std::cerr << "tavrik: " << host.error() << "\n";
      return 2;
    }
    result = machine.run(host);
  }
  if (result.faulted) {
    std::cerr << "tavrik: machine fault: " << result.fault_message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace frontends::window
