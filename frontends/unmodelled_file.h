// The log file of --unmodelled-log: what the machine does not model, one entry a line.
#pragma once

#include <filesystem>
#include <fstream>

#include "machine/machine.h"

namespace frontends {

class UnmodelledFile {
 public:
  // Creates `file` (emptying one that exists) and has the machine write each new entry
  // to it as it is met, flushed, so the file is whole however the session ends.
  // False when the file cannot be written.
  bool open(const std::filesystem::path& file, machine::Machine& machine);

 private:
  std::ofstream out_;
};

}  // namespace frontends
