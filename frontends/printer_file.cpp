/*
 * Bytes printed by the machine arrive through a listener, become text one at a time and are
 * flushed to the host file at once. The file is opened by the constructor or by the first byte.
 * The first failure stays in error_ for the owner to read, since the listener returns nothing.
 */
#include "frontends/printer_file.h"

#include "frontends/output_folder.h"
#include "machine/codepage.h"

namespace frontends {

PrinterFile::PrinterFile(const std::filesystem::path& file, bool open_at_first_byte)
    : path_(file), make_folder_(open_at_first_byte) {
  if (!open_at_first_byte) open();
}

void PrinterFile::open() {
  if (make_folder_) {
    if (std::optional<std::string> error = make_output_folder(path_.parent_path())) {
      error_ = *error;
      return;
    }
  }
  out_.open(path_, std::ios::binary | std::ios::app);
  if (!out_) error_ = "cannot open the printer file " + path_.string() + " for appending";
}

PrinterFile::~PrinterFile() {
  // The listener holds this object's address, so it is removed before the object goes; the printer
  // must still exist then.
  if (printer_) printer_->set_listener({});
}

void PrinterFile::attach(machine::Printer& printer) {
  printer_ = &printer;
  printer.set_listener([this](uint8_t byte) { take(byte); });
}

void PrinterFile::take(uint8_t byte) {
  std::string text;
  if (byte == '\n') {
    // A CR has already ended the line: 0D 0A writes one "\n", 0D 0D 0A writes two.
    if (!after_cr_) text = "\n";
  } else if (byte == '\r') {
    text = "\n";
  } else if (byte < 0x20 || byte == 0x7F) {
    text.push_back(static_cast<char>(byte));
  } else {
    machine::append_utf8(text, machine::driver_codepage_to_unicode(byte));
  }
  after_cr_ = byte == '\r';
  // Tried on the first byte only: after a failed open, later bytes are dropped.
  if (!printed_ && !out_.is_open()) open();
  printed_ = true;
  if (text.empty() || !out_.is_open()) return;
  out_ << text;
  out_.flush();  // the user may be watching the file
  if (!out_ && error_.empty()) error_ = "cannot write the printer file " + path_.string();
}

std::optional<std::string> attach_printer_file(std::optional<PrinterFile>& holder,
                                               const std::optional<std::filesystem::path>& file,
                                               machine::Printer& printer, bool open_at_first_byte) {
  if (!file) return std::nullopt;
  holder.emplace(*file, open_at_first_byte);
  // A deferred open has reported nothing yet; its failure shows later in error().
  if (!holder->error().empty()) return holder->error();
  holder->attach(printer);
  return std::nullopt;
}

}  // namespace frontends
