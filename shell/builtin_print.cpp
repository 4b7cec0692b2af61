// print: text files sent to the printer through the printer BIOS, one INT 17h call a
// byte (so whoever hooks it sees every byte), each up to its end or a Ctrl-Z.
#include <optional>

#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/program_launcher.h"
#include "shell/shell_session.h"

namespace shell {

namespace {

constexpr char kEndOfText = '\x1A';

// Sends the file; the printer status that stopped it, or nothing when all went out.
std::optional<uint8_t> send_to_printer(DosCalls& dos, uint16_t handle) {
  for (;;) {
    std::string chunk;
    DosResult got = dos.read(handle, chunk);
    if (!got.ok || chunk.empty()) return std::nullopt;
    for (char c : chunk) {
      if (c == kEndOfText) return std::nullopt;
      const uint8_t status = dos.print_character(static_cast<uint8_t>(c));
      if ((status & kPrinterFailed) != 0) return status;
    }
  }
}

std::string_view printer_failure(uint8_t status) {
  if ((status & kPrinterOutOfPaper) != 0) return "the printer is out of paper";
  if ((status & kPrinterTimeOut) != 0) return "the printer does not answer";
  return "printer I/O error";
}

}  // namespace

void print_command(ShellSession& shell, std::string_view tail) {
  const std::vector<std::string_view> names = parameters_of(tail);
  if (names.empty()) {
    shell.print_line("Required parameter missing");
    return;
  }
  DosCalls& dos = shell.dos();
  for (std::string_view name : names) {
    const std::string shown = shell.full_name(name);
    DosResult opened = dos.open_for_reading(name);
    if (!opened.ok) {
      shell.print_line(shown + ": " + dos_error_reason(opened.value));
      continue;
    }
    const std::optional<uint8_t> failure = send_to_printer(dos, opened.value);
    dos.close(opened.value);
    if (failure) {
      shell.print_line(shown + " not printed: " + std::string(printer_failure(*failure)));
      return;  // the rest would fail alike
    }
    shell.print_line(shown + " printed");
  }
}

}  // namespace shell
