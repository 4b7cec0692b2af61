// The printer as a host file: every byte that reaches LPT1 is appended, through the
// driver's code page as UTF-8, to the file the user named. CR LF, LF and a CR alone end a
// line ("\n"); the other control codes (Tab, form feed) pass as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "machine/printer.h"

namespace frontends {

class PrinterFile {
 public:
  // Opens the file for appending, now or when the first byte comes (a file nobody asked
  // for is made only when something is printed); check error().
  explicit PrinterFile(const std::filesystem::path& file, bool open_at_first_byte = false);
  ~PrinterFile();
  PrinterFile(const PrinterFile&) = delete;
  PrinterFile& operator=(const PrinterFile&) = delete;

  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }
  // Whether a byte has come since the file was opened.
  bool printed() const { return printed_; }
  // From now on the printer's bytes go to the file, until this object ends.
  void attach(machine::Printer& printer);
  void take(uint8_t byte);

 private:
  void open();

  std::filesystem::path path_;
  std::ofstream out_;
  std::string error_;
  bool after_cr_ = false;
  bool printed_ = false;
  bool make_folder_ = false;  // the folder of a file opened at the first byte is made then
  machine::Printer* printer_ = nullptr;
};

// The printer file the options name, attached to the machine's printer; nothing when no
// --printer was given. `error` is set when the file cannot be opened. With
// `open_at_first_byte` the file is opened only when the first byte is printed.
std::optional<std::string> attach_printer_file(std::optional<PrinterFile>& holder,
                                               const std::optional<std::filesystem::path>& file,
                                               machine::Printer& printer,
                                               bool open_at_first_byte = false);

}  // namespace frontends
