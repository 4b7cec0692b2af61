#include "shell/program_launcher.h"

#include <array>
#include <cstdio>
#include <utility>

#include "shell/command_line.h"
#include "shell/shell_session.h"

namespace shell {

namespace {
constexpr uint16_t kEndedByCtrlC = 1;  // how a program ended, AH of INT 21h AH=4Dh

constexpr std::array<std::pair<uint16_t, std::string_view>, 7> kReasons = {{
    {0x02, "file not found"},
    {0x03, "path not found"},
    {0x04, "too many open files"},
    {0x05, "access denied"},
    {0x08, "not enough memory"},
    {0x0A, "bad environment"},
    {0x0B, "not a program for this machine"},
}};
}  // namespace

std::string dos_error_reason(uint16_t code) {
  for (const auto& [known, reason] : kReasons) {
    if (known == code) return std::string(reason);
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "DOS error %02Xh", code);
  return buf;
}

std::string dos_error_text(uint16_t code) {
  std::string text = dos_error_reason(code);
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

void run_program(ShellSession& shell, std::string_view word, std::string_view tail) {
  const std::string search_path = shell.environment().get("PATH").value_or("");
  ProgramLookup lookup = look_up_program(word, search_path);
  switch (lookup.kind) {
    case ProgramLookup::Kind::kDriveOnly:
      return;  // C: is the only drive and always current
    case ProgramLookup::Kind::kInvalidDrive:
      shell.print_line("Invalid drive");
      return;
    case ProgramLookup::Kind::kNotAProgram:
      shell.print_line("Bad command or file name");
      return;
    case ProgramLookup::Kind::kPrograms:
      break;
  }
  DosCalls& dos = shell.dos();
  for (const std::string& path : lookup.paths) {
    DosResult found = dos.attributes(path);
    // A folder or a device (CON.BAT is the console) is no program.
    if (!found.ok || (found.value & (kAttributeDirectory | kAttributeDevice)) != 0) continue;
    if (is_batch_name(path)) {
      shell.start_batch(path, word, tail, false);
      return;
    }
    DosResult s = dos.exec(path, tail, dos.environment_segment());
    if (s.ok) {
      const uint16_t status = dos.exit_status();
      shell.set_error_level(static_cast<uint8_t>(status));
      // A program that Ctrl-C ended stops a batch file too, if the user says so.
      if ((status >> 8) == kEndedByCtrlC) shell.request_break();
      return;
    }
    if (s.value == common::kFileNotFound || s.value == common::kPathNotFound) continue;
    shell.print_line("Cannot run " + shell.full_name(path) + ": " + dos_error_reason(s.value));
    return;
  }
  shell.print_line("Bad command or file name");
}

}  // namespace shell
