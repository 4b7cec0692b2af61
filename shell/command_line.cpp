/*
 * Takes command text apart without touching DOS or the screen: a line into word and tail, a tail
 * into parameters, a name into a full path, and a word into the program files to try. The small
 * character tests at the top decide where pieces end, and they differ on purpose: a slash ends a
 * command word but not a parameter. Functions that return string_view point into the caller's
 * text, which must outlive the result; the others return copies.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <cctype>

namespace shell {

namespace {
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
// Where DOS ends a command word: a blank, or a switch that follows it ("dir/w").
bool ends_word(char c) {
  return is_blank(c) || c == '/';
}
bool is_parameter_delimiter(char c) {
  return is_blank(c) || c == ',' || c == ';' || c == '=';
}
char upper(char c) {
  // toupper is undefined for negative values, which a plain char above 7Fh can be, hence the cast.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
}  // namespace

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// A run of delimiters counts as one, so "a,,b" gives two parameters and an empty one never
// appears.
std::vector<std::string_view> parameters_of(std::string_view tail) {
  std::vector<std::string_view> parameters;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && is_parameter_delimiter(tail[i])) ++i;
    const std::size_t start = i;
    while (i < tail.size() && !is_parameter_delimiter(tail[i])) ++i;
    if (i > start) parameters.push_back(tail.substr(start, i - start));
  }
  return parameters;
}

std::string full_name_on_c(std::string_view name, std::string_view current_directory) {
  std::string upper_name = to_upper(name);
  std::string drive = "C:";
  if (upper_name.size() >= 2 && upper_name[1] == ':') {
    drive = upper_name.substr(0, 2);
    upper_name.erase(0, 2);
    // Names on other drives are returned in upper case but otherwise unresolved, as the current
    // directory given belongs to C:.
    if (drive != "C:") return drive + upper_name;
  }
  std::vector<std::string> parts;
  // Copies every part it keeps, which the call with to_upper's temporary string relies on. From
  // "SUB\DEEP" the name "..\x.txt" drops DEEP and gives "C:\SUB\X.TXT"; empty parts from doubled
  // separators are skipped.
  auto add_parts = [&](std::string_view text) {
    while (!text.empty()) {
      std::size_t end = text.find_first_of("\\/");
      std::string_view part = text.substr(0, end);
      if (part == "..") {
        // Above the root there is nothing; the name keeps saying where it pointed.
        if (parts.empty() || parts.back() == "..") {
          parts.emplace_back(part);
        } else {
          parts.pop_back();
        }
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  };
  if (!upper_name.starts_with('\\') && !upper_name.starts_with('/')) {
    add_parts(to_upper(current_directory));
  }
  add_parts(upper_name);
  std::string full = drive;
  for (const std::string& part : parts) full += "\\" + part;
  // With no parts left the name is the root, which needs its backslash: "C:\", not "C:".
  return parts.empty() ? full + "\\" : full;
}

CommandLine split_command_line(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !ends_word(line[end])) ++end;
  // "dir/w" splits into "dir" and "/w"; a line that starts with a slash has an empty word.
  return {std::string(line.substr(start, end - start)), std::string(line.substr(end))};
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first, because std::equal would otherwise read past a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper(x) == upper(y); });
}

std::string to_upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

bool is_help_request(std::string_view tail) {
  std::string_view t = trim_blanks(tail);
  return t == "/?" || t == "--help";
}

bool is_plain_word(std::string_view word) {
  return !word.empty() && word.find_first_of(":\\.") == std::string_view::npos;
}

std::optional<RunTogether> split_run_together(std::string_view word) {
  const std::size_t end = word.find_first_of(".\\/+:;,=[]");
  if (end == 0 || end == std::string_view::npos) return std::nullopt;
  // "c:" is a drive, and a name with an extension may be a program.
  if (word[end] == ':' || word[end] == '.') {
    // A dot passes only at the end of the word or before another dot: "echo." and "cd.." are
    // split, "foo.bat" is not.
    if (word[end] == ':' || (end + 1 < word.size() && word[end + 1] != '.')) return std::nullopt;
  }
  return RunTogether{std::string(word.substr(0, end)), std::string(word.substr(end))};
}

bool is_batch_name(std::string_view path) {
  return path.size() >= 4 && equals_ignoring_case(path.substr(path.size() - 4), ".BAT");
}

ProgramLookup look_up_program(std::string_view word, std::string_view search_path) {
  ProgramLookup result;
  std::string name = to_upper(word);
  bool has_drive = false;
  if (name.size() >= 2 && name[1] == ':') {
    if (name[0] != 'C') {
      result.kind = ProgramLookup::Kind::kInvalidDrive;
      return result;
    }
    has_drive = true;
    if (name.size() == 2) {
      result.kind = ProgramLookup::Kind::kDriveOnly;
      return result;
    }
  }
  if (name.find_first_of("*?") != std::string::npos ||
      name.find(':', has_drive ? 2 : 0) != std::string::npos) {
    return result;
  }
  // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, the start of the
  // name.
  const std::size_t last_part = name.find_last_of("\\/") + 1;
  std::string_view file = std::string_view(name).substr(last_part);
  if (has_drive && last_part == 0) file.remove_prefix(2);
  const std::size_t dot = file.find('.');
  if (dot == 0 || file.empty()) return result;
  std::vector<std::string> names;
  if (dot == std::string_view::npos) {
    // This order decides which file wins within a directory: .COM, then .EXE, then .BAT.
    names = {name + ".COM", name + ".EXE", name + ".BAT"};
  } else {
    std::string_view extension = file.substr(dot + 1);
    if (extension != "COM" && extension != "EXE" && extension != "BAT") return result;
    names = {name};
  }
  result.kind = ProgramLookup::Kind::kPrograms;
  result.paths = names;
  const bool plain = !has_drive && last_part == 0;
  if (!plain) return result;
  // For "edit" and "C:\DOS;C:\BIN" the result holds nine names: three bare ones, three in C:\DOS,
  // then three in C:\BIN. Empty entries between semicolons are skipped.
  for (std::string_view dirs = search_path; !dirs.empty();) {
    const std::size_t end = dirs.find(';');
    std::string dir = to_upper(trim_blanks(dirs.substr(0, end)));
    dirs.remove_prefix(end == std::string_view::npos ? dirs.size() : end + 1);
    if (dir.empty()) continue;
    if (dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
    for (const std::string& n : names) result.paths.push_back(dir + n);
  }
  return result;
}

StartOptions parse_start_options(std::string_view tail) {
  StartOptions options;
  for (;;) {
    tail = trim_blanks(tail);
    if (tail.empty()) return options;
    // The search starts at 1 to pass over the word's own slash, so "/P/C" gives "/P" first. At
    // least one character is taken each round, which ends the loop.
    const std::size_t end = std::min(tail.find_first_of(" \t/", 1), tail.size());
    const std::string_view word = tail.substr(0, end);
    tail.remove_prefix(end);
    if (word.size() >= 2 && word[0] == '/' && (word[1] == 'C' || word[1] == 'c')) {
      // "/C VER" and "/CVER" alike: the rest of the tail is the line.
      const std::string line = std::string(word.substr(2)) + std::string(tail);
      // A bare "/C" still sets the command, to an empty string, which differs from having none.
      options.command = std::string(trim_blanks(line));
      return options;
    }
    if (equals_ignoring_case(word, "/P")) options.permanent = true;
    if (word == "/?" || word == "--help") options.help = true;
  }
}

std::vector<uint8_t> make_command_tail(std::string_view tail) {
  // The cap keeps the count within its byte and the whole tail within 128 bytes: count, 126
  // characters and CR.
  tail = tail.substr(0, kMaxCommandTail);
  std::vector<uint8_t> bytes;
  bytes.reserve(tail.size() + 2);
  // The count leaves out the CR: " /W" is stored as 3, the three characters, then CR.
  bytes.push_back(static_cast<uint8_t>(tail.size()));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  bytes.push_back('\r');
  return bytes;
}

}  // namespace shell
