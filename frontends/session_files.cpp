/*
 * Opens the log before the printer file and stops at the first failure, so a failed log leaves the
 * printer unattached.
 */
#include "frontends/session_files.h"

namespace frontends {

std::optional<std::string> SessionFiles::open(const LaunchOptions& options,
                                              machine::Machine& machine) {
  if (options.unmodelled_log && !unmodelled_.open(*options.unmodelled_log, machine)) {
    return "cannot write " + options.unmodelled_log->string();
  }
  return attach_printer_file(printer_, options.printer, machine.printer());
}

}  // namespace frontends
