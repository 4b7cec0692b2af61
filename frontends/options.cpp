/*
 * Turns the command line into LaunchOptions and those into a machine configuration, and builds the
 * version and help texts. Parsing looks each argument up in one of two tables, whose rows pair an
 * option's name with the setter that stores it; the help text prints the same tables, so a new row
 * is both parsed and documented. Setters check a value by itself, while rules that span options or
 * touch the disk wait until all arguments are read. The setters fill date and time as whole
 * groups, and machine_config depends on that.
 */
#include "frontends/options.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "frontends/front_end_commands.h"
#include "frontends/headless/script_commands.h"
#include "frontends/user_folder.h"
#include "machine/calendar.h"
#include "machine/keys.h"

namespace frontends {

namespace {

using Setter = std::string (*)(LaunchOptions&, std::string_view value);  // error or ""

// "DD" groups separated by `separator`, with the digit counts given.
std::optional<std::array<int, 3>> three_numbers(std::string_view text, char separator,
                                                std::array<std::size_t, 3> digits) {
  // With '-' and digits {4, 2, 2}, "2026-12-22" reads four digits, steps over the separator at
  // index 4, and ends with `at` at 10, the text's length. "2026-1-22" fails, as the second group
  // finds '-' where its second digit must be. Signs and blanks fail the same way, so the values
  // are never negative.
  std::array<int, 3> values{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != separator) return std::nullopt;
      ++at;
    }
    int v = 0;
    for (std::size_t d = 0; d < digits[i]; ++d, ++at) {
      if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
      v = v * 10 + (text[at] - '0');
    }
    values[i] = v;
  }
  // Anything left after the third group, such as a trailing blank, makes the whole text invalid.
  if (at != text.size()) return std::nullopt;
  return values;
}

std::string set_adapter(LaunchOptions& o, std::string_view value) {
  auto kind = machine::adapter_from_name(value);
  if (!kind) {
    return "unknown adapter '" + std::string(value) + "' (vga, ega, ega-mono, cga or mda)";
  }
  o.adapter = *kind;
  return "";
}

std::string set_cpu_speed(LaunchOptions& o, std::string_view value) {
  const auto speed = machine::cpu_speed_from_text(value);
  if (!speed) {
    return "unknown speed '" + std::string(value) +
           "' (xt, 286, 386, 486, max or instructions per second from 1000 to 10000000000)";
  }
  o.cpu_speed = *speed;
  return "";
}

// Only stores the path. parse_options checks the folder after the last argument, so when --drive
// is repeated only the final one has to exist.
std::string set_drive(LaunchOptions& o, std::string_view value) {
  o.drive = std::filesystem::path(value);
  return "";
}

std::string set_date(LaunchOptions& o, std::string_view value) {
  auto n = three_numbers(value, '-', {4, 2, 2});
  if (!n || !machine::is_valid_date({(*n)[0], (*n)[1], (*n)[2]})) {
    return "bad date '" + std::string(value) + "': expected YYYY-MM-DD from 1980 to 2099";
  }
  // The three fields are set together or not at all: machine_config tests only the year before it
  // dereferences the month and day.
  o.year = (*n)[0];
  o.month = (*n)[1];
  o.day = (*n)[2];
  return "";
}

std::string set_time(LaunchOptions& o, std::string_view value) {
  auto n = three_numbers(value, ':', {2, 2, 2});
  // Upper bounds are enough because three_numbers yields no negative values. 23:59:59 is the
  // latest time accepted; a seconds value of 60 is refused.
  if (!n || (*n)[0] > 23 || (*n)[1] > 59 || (*n)[2] > 59) {
    return "bad time '" + std::string(value) + "': expected HH:MM:SS";
  }
  o.hour = (*n)[0];
  o.minute = (*n)[1];
  o.second = (*n)[2];
  return "";
}

std::string set_script(LaunchOptions& o, std::string_view value) {
  o.script = std::filesystem::path(value);
  return "";
}

std::string set_unmodelled_log(LaunchOptions& o, std::string_view value) {
  if (value.empty()) return "--unmodelled-log needs a file name";
  o.unmodelled_log = std::filesystem::path(value);
  return "";
}

std::string set_printer(LaunchOptions& o, std::string_view value) {
  // An empty value can arrive as "--printer=" or as an empty argument. The message leaves out the
  // option's name because parse_options puts it in front.
  if (value.empty()) return "needs a file name";
  o.printer = std::filesystem::path(value);
  return "";
}

// One option that takes a value. `set` returns an empty string on success; other text becomes the
// error that ends parsing.
struct ValueOption {
  std::string_view name;
  std::string_view value_name;
  Setter set;
  std::string_view help;
};

// The order here is the order of the rows in the help text. Names must match the part of the
// argument before any '='.
constexpr std::array kValueOptions = {
    ValueOption{"--adapter", "vga|ega|ega-mono|cga|mda", set_adapter,
                "the display adapter (default vga)"},
    ValueOption{
        "--cpu-speed", "xt|286|386|486|max|N", set_cpu_speed,
        "guest instructions per virtual second (default 486; max: host speed, not headless)"},
    ValueOption{"--drive", "DIR", set_drive, "the host folder behind drive C: (default: below)"},
    ValueOption{"--date", "YYYY-MM-DD", set_date,
                "the date at power-on (headless default 2026-12-22)"},
    ValueOption{"--time", "HH:MM:SS", set_time, "the time at power-on (headless default 12:00:00)"},
    ValueOption{"--script", "FILE", set_script, "the script to run (default: standard input)"},
    ValueOption{"--unmodelled-log", "FILE", set_unmodelled_log,
                "write what the machine does not model, as met, to FILE"},
    ValueOption{"--printer", "FILE", set_printer,
                "append what reaches LPT1 to FILE, as UTF-8 (all front-ends)"},
};

// An option without a value; its setter has nothing to check and so cannot fail.
struct FlagOption {
  std::string_view name;
  void (*set)(LaunchOptions&);
  std::string_view help;
};

// The three front-end flags write the same field, so the last one given decides `front_end`.
constexpr std::array kFlagOptions = {
    FlagOption{"--headless",
               [](LaunchOptions& o) {
                 o.headless = true;
                 o.front_end = FrontEnd::kHeadless;
               },
               "run a script instead of a window or terminal"},
    FlagOption{"--window", [](LaunchOptions& o) { o.front_end = FrontEnd::kWindow; },
               "run in a window (the default when a display is there)"},
    FlagOption{"--terminal", [](LaunchOptions& o) { o.front_end = FrontEnd::kTerminal; },
               "run on this terminal"},
    FlagOption{"--bell", [](LaunchOptions& o) { o.bell = true; },
               "terminal: ring the bell when the speaker sounds (off by default)"},
    FlagOption{"--whole-pixels", [](LaunchOptions& o) { o.whole_pixels = true; },
               "window: scale by whole pixels only, with margins, never smoothed"},
    FlagOption{"--typed-text", [](LaunchOptions& o) { o.typed_text = true; },
               "terminal: typed characters are text, as a paste (a host keyboard that types "
               "Cyrillic itself)"},
};

// "  NAME  text" with NAME padded to `width`; a text too long for 80 columns goes on
// under itself on the next lines, broken at blanks, so nothing is cut off.
void append_help_row(std::string& t, std::string_view name, std::size_t width,
                     std::string_view text) {
  constexpr std::size_t kColumns = 79;
  // The column where the text starts: two blanks, the padded name and one blank. A width of 34
  // gives 37, which leaves 42 columns of text in a row.
  const std::size_t indent = 2 + width + 1;
  std::string row = "  " + std::string(name);
  if (text.empty()) {
    t += row + "\n";
    return;
  }
  // A name longer than `width` still gets one blank after it. Its text then starts further right
  // on the first row only, since later rows go back to `indent`.
  row.resize(std::max(row.size() + 1, indent), ' ');
  while (!text.empty()) {
    std::size_t room = row.size() < kColumns ? kColumns - row.size() : 0;
    std::size_t cut = text.size();
    if (cut > room) {
      // The search starts at index `room` itself, so a piece that fills the row exactly, with its
      // blank just beyond, still fits. When no blank is found in reach, the whole first word is
      // taken even if it passes the last column; otherwise the loop would make no progress.
      cut = text.rfind(' ', room);
      if (cut == std::string_view::npos || cut == 0) cut = std::min(text.find(' '), text.size());
    }
    row += text.substr(0, cut);
    t += row + "\n";
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    row.assign(indent, ' ');
  }
}

ParsedOptions failure(std::string message) {
  return {std::nullopt, std::move(message)};
}

}  // namespace

ParsedOptions parse_options(std::span<const std::string_view> args) {
  LaunchOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Help and version are only noted here and parsing goes on, so a bad option later on the line
    // is still reported as an error.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    const FlagOption* flag = nullptr;
    // Flags match the whole argument. "--bell=1" therefore matches no flag, finds no value option
    // named "--bell" either, and ends as an unknown option.
    for (const FlagOption& f : kFlagOptions) {
      if (f.name == arg) flag = &f;
    }
    if (flag) {
      flag->set(o);
      continue;
    }
    // Without an '=', find returns npos and the name is the whole argument.
    std::string_view name = arg.substr(0, arg.find('='));
    const ValueOption* option = nullptr;
    for (const ValueOption& v : kValueOptions) {
      if (v.name == name) option = &v;
    }
    if (!option) return failure("unknown option '" + std::string(arg) + "' (see --help)");
    std::string_view value;
    // For "--time=12:00:00" the name has 6 characters and the value starts at index 7. "--time="
    // gives an empty value and does not take the next argument.
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, even if it starts with
      // dashes; the increment keeps the loop from parsing it again as an option.
      value = args[++i];
    } else {
      return failure(std::string(name) + " needs a value: " + std::string(option->value_name));
    }
    std::string error = option->set(o, value);
    if (!error.empty()) return failure(std::string(name) + ": " + error);
  }
  // Returns before the checks below, so help and version work even with a drive folder that does
  // not exist.
  if (o.help || o.version) return {o, {}};
  // Checked after the loop because --cpu-speed and --headless may come in either order.
  if (o.cpu_speed == machine::kHostCpuSpeed && (o.headless || o.front_end == FrontEnd::kHeadless)) {
    return failure(
        "--cpu-speed max runs only interactively: it follows the host's clock, and a script "
        "must give the same output every run");
  }
  // The error_code overloads turn a file system error into false instead of an exception, so the
  // user gets the message below.
  std::error_code ec;
  if (o.drive && !std::filesystem::is_directory(*o.drive, ec)) {
    const bool exists = std::filesystem::exists(*o.drive, ec);
    return failure("the drive folder '" + o.drive->string() + "' " +
                   (exists ? "is not a folder" : "does not exist"));
  }
  return {o, {}};
}

machine::MachineConfig machine_config(const LaunchOptions& options,
                                      const machine::DateTime& defaults) {
  machine::MachineConfig c;
  c.adapter = options.adapter;
  c.cpu_speed = options.cpu_speed;
  // An empty path stands for no drive; main fills the drive in before it starts a front-end.
  c.drive = options.drive.value_or(std::filesystem::path());
  c.start = defaults;
  // Testing one field of each group is enough, as set_date and set_time fill all three. Date and
  // time are independent: with --date alone, the time comes from `defaults`.
  if (options.year) {
    c.start.year = *options.year;
    c.start.month = *options.month;
    c.start.day = *options.day;
  }
  if (options.hour) {
    c.start.hour = *options.hour;
    c.start.minute = *options.minute;
    c.start.second = *options.second;
  }
  return c;
}

std::string version_text() {
#ifdef TAVRIK_VERSION
  return std::string("tavrik ") + TAVRIK_VERSION + "\n";
#else
  return "tavrik (version not recorded by the build)\n";
#endif
}

std::string help_text() {
  std::string t =
      "Usage: tavrik [--headless | --window | --terminal] [options]\n"
      "Boots the Tavrik virtual PC with drive C: on a host folder and runs its shell.\n"
      "Without --headless it runs in a window when a display is there, else on this\n"
      "terminal, in real time from the host's date and time.\n"
      "Window keys: " +
      frontends::window_command_hint() +
      ".\n"
      "Terminal: Ctrl+] then " +
      frontends::terminal_command_hint() +
      "; Ctrl+] also starts the\n"
      "modifier-key chords (see the README). Copies, screenshots and, without --printer,\n"
      "the printer's output go to the user's tavrik folder ($XDG_DATA_HOME/tavrik).\n"
      "A paste (UTF-8) is text: each character by the key the driver's active layout turns\n"
      "into it. Typed on the terminal, Cyrillic goes by the layout's keys (Ctrl+] c Space\n"
      "switches Cyrillic on) and ASCII by its US keys, unless --typed-text.\n"
      "\n"
      "Options:\n";
  for (const FlagOption& f : kFlagOptions) append_help_row(t, f.name, 34, f.help);
  for (const ValueOption& v : kValueOptions) {
    append_help_row(t, std::string(v.name) + " " + std::string(v.value_name), 34, v.help);
  }
  // parse_options handles these two itself, outside the tables, so their rows are written out by
  // hand.
  t += "  --help                             this text\n";
  t += "  --version                          the version of tavrik\n";
  t += "\n"
       "Drive C: without --drive: the window and the terminal boot your own drive,\n"
       "$XDG_DATA_HOME/tavrik/drive (~/.local/share/tavrik/drive when XDG_DATA_HOME is\n"
       "unset), here ";
  // The help shows the folder that this environment gives, so its text differs between users.
  const std::optional<std::filesystem::path> folder = user_folder();
  t += folder ? (*folder / "drive").string() : std::string("unknown (neither is set)");
  t += ".\n"
       "The first start makes it as a copy of the shipped drive; builds and installs never\n"
       "write there, and a newer shipped program (TVK.EXE, TVKCFG.EXE, any .EXE or .COM of\n"
       "the shipped drive) is announced, not copied over yours.\n"
       "To start again from the shipped drive, remove or rename that folder. With --headless\n"
       "the drive is a fresh copy of the shipped drive, removed at the end.\n";
  t += "\n"
       "Script commands (one a line; '#' starts a comment line, and after a blank a comment\n"
       "to the end of the line except in the text of type and run; addresses, bytes,\n"
       "register values and interrupt numbers are hex, counts and durations decimal):\n";
  for (const auto& h : headless::script_command_help()) {
    append_help_row(t, h.synopsis, 22, h.effect);
  }
  t += "\n"
       "Exit code: 0 when the script ran, 2 for a script or option error, 1 for a machine\n"
       "fault.\n"
       "\n"
       "Key names:\n";
  std::string row = " ";
  for (const machine::Key& k : machine::all_keys()) {
    // The 1 is the blank before the name. A row of 70 characters still takes a 7-letter name,
    // making 78, while an 8-letter one starts a new row.
    if (row.size() + 1 + k.name.size() > 78) {
      t += row + "\n";
      row = " ";
    }
    row += " " + std::string(k.name);
  }
  // The loop writes a row only when the next name does not fit, so the last one is still pending
  // here.
  t += row + "\n";
  return t;
}

}  // namespace frontends
