// The host files a session writes besides what it shows: the log of what the machine
// does not model (--unmodelled-log) and the printer (--printer). Every front-end opens
// them through this one place, so each of them writes both.
#pragma once

#include <optional>
#include <string>

#include "frontends/options.h"
#include "frontends/printer_file.h"
#include "frontends/unmodelled_file.h"
#include "machine/machine.h"

namespace frontends {

class SessionFiles {
 public:
  SessionFiles() = default;
  SessionFiles(const SessionFiles&) = delete;  // the machine writes through pointers to it
  SessionFiles& operator=(const SessionFiles&) = delete;

  // Opens the files the options name and has `machine` write to them for as long as this
  // object lives (it must end before the machine). Without --printer the printer goes to
  // `default_printer` when one is given, a file made only when something is printed. The
  // message of the first file that cannot be written, if any.
  std::optional<std::string> open(
      const LaunchOptions& options, machine::Machine& machine,
      const std::optional<std::filesystem::path>& default_printer = std::nullopt);

  // Once, after the first byte reached the default printer file: where it went (or why
  // it could not).
  std::optional<std::string> take_printer_notice();

 private:
  UnmodelledFile unmodelled_;
  std::optional<PrinterFile> printer_;
  bool printer_by_default_ = false;
  bool printer_noticed_ = false;
};

}  // namespace frontends
