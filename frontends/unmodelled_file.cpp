/*
 * Writes each entry the machine reports to a file; the listener captures this object, which must
 * outlive its use.
 */
#include "frontends/unmodelled_file.h"

namespace frontends {

bool UnmodelledFile::open(const std::filesystem::path& file, machine::Machine& machine) {
  out_.open(file, std::ios::trunc);
  if (!out_) return false;
  machine.unmodelled().set_listener([this](const std::string& entry) {
    out_ << entry << '\n';
    out_.flush();
  });
  return true;
}

}  // namespace frontends
