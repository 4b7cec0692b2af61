/*
 * Runs one interactive session and turns its end into an exit code. The machine is built first,
 * then its output files, then the terminal, and machine.run() works through the host until the
 * session ends.
 */
#include "frontends/terminal/terminal.h"

#include <iostream>

#include "frontends/output_folder.h"
#include "frontends/real_time_pace.h"
#include "frontends/session_files.h"
#include "frontends/terminal/raw_terminal.h"
#include "frontends/terminal/terminal_host.h"
#include "machine/machine.h"

namespace frontends::terminal {

int run_terminal(const LaunchOptions& options, std::span<const platform::NativeProgram> programs) {
  machine::Machine machine(machine_config(options, host_local_time()), programs);
  // Declared after the machine so that it is destroyed first, while the printer it detaches from
  // still exists.
  SessionFiles files;
  if (auto error = files.open(options, machine, output_folder() / "printer.txt")) {
    std::cerr << "tavrik: " << *error << "\n";
    return 2;
  }
  machine::RunResult result;
  {
    // Lives only in this block, so the terminal is restored before a machine fault is printed.
    RawTerminal tty;
    if (!tty.ready()) {
      std::cerr << "tavrik: " << tty.error() << "\n";
      return 2;
    }
    TerminalHost host(tty, options.bell, options.typed_text);
    host.watch(files);
    result = machine.run(host);
    if (!result.stopped_by_host) host.draw(machine);
  }
  // Ended by a signal: the terminal is restored; exit as the shell expects of it.
  if (const int ending = RawTerminal::stop_signal(); ending != 0) return 128 + ending;
  if (result.faulted) {
    std::cerr << "tavrik: machine fault: " << result.fault_message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace frontends::terminal
