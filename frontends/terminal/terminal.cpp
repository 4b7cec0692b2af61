#include "frontends/terminal/terminal.h"

#include <ctime>
#include <iostream>

#include "frontends/terminal/raw_terminal.h"
#include "frontends/terminal/terminal_host.h"
#include "frontends/unmodelled_file.h"
#include "machine/machine.h"

namespace frontends::terminal {

namespace {
// On a terminal the PC starts with the host's local date and time.
machine::DateTime host_now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  machine::DateTime d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec;
  return d;
}
}  // namespace

int run_terminal(const LaunchOptions& options, std::span<const platform::NativeProgram> programs) {
  machine::Machine machine(machine_config(options, host_now()), programs);
  UnmodelledFile unmodelled;
  if (options.unmodelled_log && !unmodelled.open(*options.unmodelled_log, machine)) {
    std::cerr << "tavrik: cannot write " << options.unmodelled_log->string() << "\n";
    return 2;
  }
  machine::RunResult result;
  {
    RawTerminal tty;
    if (!tty.ready()) {
      std::cerr << "tavrik: " << tty.error() << "\n";
      return 2;
    }
    TerminalHost host(tty);
    result = machine.run(host);
    if (!result.stopped_by_host) host.draw(machine);
  }
  if (result.faulted) {
    std::cerr << "tavrik: machine fault: " << result.fault_message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace frontends::terminal
