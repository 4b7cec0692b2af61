// The commands of a tavrik script, parsed from text through one table by name.
//
// One command a line. Blank lines and lines whose first non-blank character is '#' are
// skipped. A '#' after a blank starts a comment to the end of the line, except in the
// text of `type`, `paste` and `run`, which runs verbatim to the end of the line and starts after
// the one blank that follows the command name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontends/headless/key_events.h"
#include "frontends/headless/script_values.h"
#include "platform/cpu.h"

namespace frontends::headless {

// key, press, release, tap: key events sent one after another, or all at once. `key` and
// `tap` then let time run until the program has read what the keys typed.
struct KeysCommand {
  std::vector<KeyEvent> events;
  bool within_one_tick = false;
  bool until_read = false;
};
// Types host text: each character by the key that types it on the machine at that moment
// (the resident driver's active layout for characters outside ASCII), then lets time run
// until the program has read it.
struct TypeCommand {
  std::u32string text;
};
// Types host text as a paste does: every character, ASCII included, by the key that the
// active layout turns into it; a character no key gives is skipped and named.
struct PasteCommand {
  std::u32string text;
};
// More make codes of a held key, as its typematic repeat sends them.
struct RepeatCommand {
  const machine::Key* key = nullptr;
  uint32_t count = 0;
};
struct WaitCommand {
  uint64_t clocks = 0;
};
// Types a line and Enter, then waits until the program waits for a key again.
struct RunCommand {
  std::u32string text;  // Enter included
};
struct IdleCommand {};
// How long `run` and `idle` let a program go on before it must wait for a key.
struct IdleLimitCommand {
  uint64_t clocks = 0;
};
struct ScreenCommand {};
struct PeekCommand {
  platform::FarPtr at;
  uint32_t count = 0;
};
struct PokeCommand {
  platform::FarPtr at;
  std::vector<uint8_t> bytes;
};
struct InterruptCommand {
  uint8_t vector = 0;
  platform::Registers registers;
};
struct PortsCommand {};
// Writes the displayed frame as a PNG file (relative to the working directory).
struct PngCommand {
  std::filesystem::path file;
};
// Prints the speaker's tones since the last `speaker`.
struct SpeakerCommand {};
// Prints what reached the printer since the last `printer`.
struct PrinterCommand {};
// Prints the log of what the machine does not model, one entry a line.
struct UnmodelledCommand {};
// What drive C: does from now on, to see how programs meet a failing disk: refuse every
// write (write-protected), fail the next sector accesses as not ready, hold only so many
// more bytes of file data (full), or none of these (ready).
struct DriveCommand {
  bool write_protected = false;
  uint32_t not_ready_accesses = 0;
  std::optional<uint64_t> free_bytes;  // full N; `ready` ends it, the others keep it
  bool ready = false;
};

using ScriptCommand =
    std::variant<KeysCommand, TypeCommand, PasteCommand, RepeatCommand, WaitCommand, RunCommand,
                 IdleCommand, ScreenCommand, PeekCommand, PokeCommand, InterruptCommand,
                 PortsCommand, PngCommand, SpeakerCommand, PrinterCommand, UnmodelledCommand,
                 DriveCommand, IdleLimitCommand>;

// What --help says about a command.
struct ScriptCommandHelp {
  std::string_view synopsis;
  std::string_view effect;
};
std::vector<ScriptCommandHelp> script_command_help();

// One line: a command, nothing (a blank or comment line), or what is wrong with it.
struct LineParse {
  bool is_command = false;
  ScriptCommand command;
  std::string error;
};
LineParse parse_script_line(std::string_view line);

struct ScriptLine {
  int number = 0;  // 1-based line in the script
  ScriptCommand command;
};
struct ScriptError {
  int line = 0;
  std::string message;
};
struct ParsedScript {
  std::vector<ScriptLine> lines;
  std::optional<ScriptError> error;  // the first bad line; `lines` is then incomplete
};
ParsedScript parse_script(std::string_view text);

}  // namespace frontends::headless
