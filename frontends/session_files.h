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
  // object lives (it must end before the machine). The message of the first file that
  // cannot be written, if any.
  std::optional<std::string> open(const LaunchOptions& options, machine::Machine& machine);

 private:
  UnmodelledFile unmodelled_;
  std::optional<PrinterFile> printer_;
};

}  // namespace frontends
