/*
 * Connects the machine's log and printer to host files, then tells once where default printing
 * went. open() comes first, since it records whether the printer file is the default one.
 */
#include "frontends/session_files.h"

#include "frontends/output_folder.h"

namespace frontends {

std::optional<std::string> SessionFiles::open(
    const LaunchOptions& options, machine::Machine& machine,
    const std::optional<std::filesystem::path>& default_printer) {
  if (options.unmodelled_log && !unmodelled_.open(*options.unmodelled_log, machine)) {
    return "cannot write " + options.unmodelled_log->string();
  }
  if (!options.printer && default_printer) {
    printer_by_default_ = true;
    return attach_printer_file(printer_, default_printer, machine.printer(), true);
  }
  return attach_printer_file(printer_, options.printer, machine.printer());
}

std::optional<std::string> SessionFiles::take_printer_notice() {
  // A file named by --printer gives no notice; the default one waits for its first byte, when a
  // failed open is known too.
  if (!printer_by_default_ || printer_noticed_ || !printer_ || !printer_->printed()) {
    return std::nullopt;
  }
  printer_noticed_ = true;
  if (!printer_->error().empty()) return printer_->error();
  return "printed to " + shown_path(printer_->path()) + " (--printer FILE chooses)";
}

}  // namespace frontends
