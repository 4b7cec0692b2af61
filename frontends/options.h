// The command line of tavrik: which front-end, which machine, which script.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/config.h"

namespace frontends {

// Which front-end runs the machine.
enum class FrontEnd {
  kChosen,  // the window when one can be opened (a display is there), else the terminal
  kHeadless,
  kTerminal,
  kWindow,
};

struct LaunchOptions {
  bool help = false;
  bool version = false;
  bool headless = false;  // FrontEnd::kHeadless
  FrontEnd front_end = FrontEnd::kChosen;
  std::optional<std::filesystem::path> printer;  // LPT1's output is appended here
  bool bell = false;                             // the terminal rings for the speaker's tones
  bool typed_text = false;    // the terminal takes typed characters as text, as a paste
  bool whole_pixels = false;  // the window scales by whole pixels only
  machine::AdapterKind adapter = machine::AdapterKind::kVga;
  uint64_t cpu_speed = machine::kCpuSpeed486;           // --cpu-speed
  std::optional<std::filesystem::path> drive;           // checked to be a folder
  std::optional<int> year, month, day;                  // --date
  std::optional<int> hour, minute, second;              // --time
  std::optional<std::filesystem::path> script;          // standard input when absent
  std::optional<std::filesystem::path> unmodelled_log;  // --unmodelled-log
};

struct ParsedOptions {
  std::optional<LaunchOptions> options;
  std::string error;  // set when `options` is not
};

// Parses the arguments after the program name. Values follow their option as the next
// argument or after '='. A drive folder given must exist; without --drive, `drive` stays
// empty and the front-end's own default is booted (see boot_drive.h).
ParsedOptions parse_options(std::span<const std::string_view> args);

// The machine the options describe; the date and time not given are `defaults`'.
machine::MachineConfig machine_config(const LaunchOptions& options,
                                      const machine::DateTime& defaults);

// What `tavrik --version` prints: "tavrik VERSION".
std::string version_text();

// What `tavrik --help` prints: options, script commands, key names.
std::string help_text();

}  // namespace frontends
