/*
 * Cuts a command line into its word and tail, reads parameters out of a tail, and turns names into
 * full paths on C:. The functions keep no state and never ask DOS, so a path they return need not
 * exist. trim_blanks() and parameters_of() return views into the caller's text, which must outlive
 * them.
 */
#include "machine/shell/command_line.h"

#include <algorithm>
#include <cctype>

namespace machine::shell {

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
  // The cast matters: toupper() is undefined for negative values, which characters above 7Fh have
  // where char is signed.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
}  // namespace

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// A run of delimiters counts as one, so "co80,,43" gives two parameters and no empty one between
// them.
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

// "a.txt" and "\a.txt" both become "C:\A.TXT"; a name that already has a drive is only put in
// upper case.
std::string full_name_on_c(std::string_view name) {
  std::string upper_name = to_upper(name);
  if (upper_name.size() >= 2 && upper_name[1] == ':') return upper_name;
  return (upper_name.starts_with('\\') ? "C:" : "C:\\") + upper_name;
}

CommandLine split_command_line(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !ends_word(line[end])) ++end;
  // The tail keeps the character that ended the word: "dir/w" gives "dir" and "/w".
  return {std::string(line.substr(start, end - start)), std::string(line.substr(end))};
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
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
  // A drive, path or extension marks a program, so "dir.com" bypasses the built-in dir.
  return !word.empty() && word.find_first_of(":\\.") == std::string_view::npos;
}

ProgramLookup look_up_program(std::string_view word) {
  ProgramLookup result;
  std::string name = to_upper(word);
  if (name.size() >= 2 && name[1] == ':') {
    if (name[0] != 'C') {
      result.kind = ProgramLookup::Kind::kInvalidDrive;
      return result;
    }
    name.erase(0, 2);
    if (name.empty()) {
      result.kind = ProgramLookup::Kind::kDriveOnly;
      return result;
    }
  }
  // The C: prefix is gone by now, so a colon left here is misplaced. The result goes back without
  // paths.
  if (name.find_first_of("*?:") != std::string::npos) return result;
  // The current directory is always the root.
  std::string path = name.front() == '\\' ? "C:" + name : "C:\\" + name;
  std::size_t last_part = path.rfind('\\') + 1;
  std::string_view file = std::string_view(path).substr(last_part);
  std::size_t dot = file.find('.');
  if (dot == 0 || file.empty()) return result;
  if (dot == std::string_view::npos) {
    result.kind = ProgramLookup::Kind::kPrograms;
    // Without an extension both names are offered, .COM first: "edit" gives C:\EDIT.COM, then
    // C:\EDIT.EXE.
    result.paths = {path + ".COM", path + ".EXE"};
    return result;
  }
  // Counted from the first dot, so "A.B.COM" has the extension "B.COM" and gets no paths.
  std::string_view extension = file.substr(dot + 1);
  if (extension == "COM" || extension == "EXE") {
    result.kind = ProgramLookup::Kind::kPrograms;
    result.paths = {path};
  }
  return result;
}

std::vector<uint8_t> make_command_tail(std::string_view tail) {
  // Cut before the count byte is written, so that the count matches the text. The closing CR is
  // not counted: " /w" becomes 03 20 2F 77 0D.
  tail = tail.substr(0, kMaxCommandTail);
  std::vector<uint8_t> bytes;
  bytes.reserve(tail.size() + 2);
  bytes.push_back(static_cast<uint8_t>(tail.size()));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  bytes.push_back('\r');
  return bytes;
}

}  // namespace machine::shell
