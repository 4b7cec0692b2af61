// copy: files to a directory or a file, several sources joined with "+", wildcards; /a
// copies text up to its Ctrl-Z and ends the copy with one, /b copies every byte (the
// usual for a single file; joining files is text unless /b says otherwise). A file is
// read whole before its destination is written, and an existing destination is replaced
// only once the new copy, under a helper name, reads back whole.
#include <cstdio>

#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/file_search.h"
#include "shell/shell_session.h"

namespace shell {

namespace {

constexpr char kEndOfText = '\x1A';
constexpr uint16_t kNormalFiles = 0;
constexpr std::size_t kMaxCopySize = 16u << 20;  // beyond what a DOS drive of ours holds

struct CopyRequest {
  std::vector<std::string> sources;  // joined with "+"
  std::string destination;           // empty: the current directory
  std::optional<bool> text;          // /a or /b given
  bool error = false;
};

CopyRequest parse_copy(ShellSession& shell, std::string_view tail) {
  CopyRequest request;
  // Words at blanks and commas; "+" joins the words around it.
  std::vector<std::string> groups;
  bool joining = false;
  std::string word;
  auto end_word = [&] {
    if (word.empty()) return;
    if (joining && !groups.empty()) {
      groups.back() += "+" + word;
    } else {
      groups.push_back(word);
    }
    joining = false;
    word.clear();
  };
  for (std::size_t i = 0; i <= tail.size(); ++i) {
    const char c = i < tail.size() ? tail[i] : ' ';
    if (c == '/' && i + 1 < tail.size()) {
      end_word();
      const char option = static_cast<char>(tail[i + 1] | 0x20);
      if (option == 'a') request.text = true;
      if (option == 'b') request.text = false;
      ++i;
    } else if (c == '+') {
      end_word();
      joining = true;
    } else if (c == ' ' || c == '\t' || c == ',') {
      end_word();
    } else {
      word.push_back(c);
    }
  }
  if (groups.empty()) {
    shell.print_line("Required parameter missing");
    request.error = true;
    return request;
  }
  if (groups.size() > 2) {
    shell.print_line("Too many parameters - " + groups[2]);
    request.error = true;
    return request;
  }
  for (std::string_view rest = groups[0]; !rest.empty();) {
    const std::size_t plus = rest.find('+');
    if (plus != 0) request.sources.emplace_back(rest.substr(0, plus));
    rest.remove_prefix(plus == std::string_view::npos ? rest.size() : plus + 1);
  }
  if (groups.size() == 2) request.destination = groups[1];
  return request;
}

bool is_directory(DosCalls& dos, std::string_view name) {
  if (name.empty() || name.back() == '\\' || name.back() == ':') return true;
  if (name == "." || name == "..") return true;
  DosResult s = dos.attributes(name);
  return s.ok && (s.value & kAttributeDirectory) != 0;
}

std::string_view device_part(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  return file_part(name);
}

// "CON" (or "con:"): the keyboard, read a line at a time until a Ctrl-Z.
bool is_console(std::string_view name) {
  return equals_ignoring_case(device_part(name), "CON");
}

// A character device to read from: the keyboard, or NUL's empty text.
bool is_input_device(std::string_view name) {
  return is_console(name) || equals_ignoring_case(device_part(name), "NUL");
}

// The bytes of a file, up to its first Ctrl-Z for text; nothing when it cannot be read.
std::optional<std::string> read_file(DosCalls& dos, const std::string& name, bool text) {
  DosResult opened = dos.open_for_reading(name);
  if (!opened.ok) return std::nullopt;
  const bool console = is_console(name);
  text = text || console;
  std::string bytes;
  bool ok = true;
  for (;;) {
    DosResult got = dos.read(opened.value, bytes);
    if (!got.ok) ok = false;
    if (!got.ok || got.value == 0 || bytes.size() > kMaxCopySize) break;
    if (console && bytes.find(kEndOfText) != std::string::npos) break;
  }
  dos.close(opened.value);
  if (!ok) return std::nullopt;
  if (text) bytes = bytes.substr(0, bytes.find(kEndOfText));
  return bytes;
}

constexpr std::string_view kCreateFailed = "File creation error";
constexpr std::string_view kDiskFull = "Insufficient disk space";
constexpr std::string_view kWriteFailed = "Write failure";

// Writes a new file whole and reads it back, or leaves none behind; why not, or empty
// when it is written.
std::string_view write_new_file(DosCalls& dos, const std::string& name, std::string_view bytes) {
  DosResult created = dos.create(name);
  if (!created.ok) return kCreateFailed;
  const std::string_view whole = bytes;
  bool ok = true;
  while (ok && !bytes.empty()) {
    DosResult wrote = dos.write_to(created.value, bytes);
    ok = wrote.ok && wrote.value > 0;
    if (ok) bytes.remove_prefix(std::min<std::size_t>(wrote.value, bytes.size()));
  }
  dos.close(created.value);
  if (!ok) {
    dos.remove(name);
    return kDiskFull;
  }
  // A disk error answered with Ignore leaves counts that say nothing: the copy is whole
  // only when the file reads back as written.
  std::optional<std::string> written = read_file(dos, name, false);
  if (!written || *written != whole) {
    dos.remove(name);
    return kWriteFailed;
  }
  return "";
}

// A device (NUL, CON, PRN, ...) takes the bytes as they come: there is nothing to keep
// until the copy is whole, and nothing to read back.
std::string_view write_device(DosCalls& dos, const std::string& name, std::string_view bytes) {
  DosResult opened = dos.create(name);
  if (!opened.ok) return kCreateFailed;
  bool ok = true;
  while (ok && !bytes.empty()) {
    DosResult wrote = dos.write_to(opened.value, bytes);
    ok = wrote.ok && wrote.value > 0;
    if (ok) bytes.remove_prefix(std::min<std::size_t>(wrote.value, bytes.size()));
  }
  dos.close(opened.value);
  return ok ? "" : kWriteFailed;
}

// Writes the destination; an existing one stays as it was until the new copy is whole.
std::string_view write_destination(DosCalls& dos, const std::string& name, std::string_view bytes) {
  DosResult existing = dos.attributes(name);
  if (!existing.ok) return write_new_file(dos, name, bytes);
  if ((existing.value & kAttributeDevice) != 0) return write_device(dos, name, bytes);
  if ((existing.value & (kAttributeReadOnly | kAttributeDirectory)) != 0) return "Access denied";
  unsigned serial = 0;
  const std::string temporary = unused_name(dos, directory_part(name), "COPY", serial);
  if (temporary.empty()) return kCreateFailed;
  if (std::string_view failure = write_new_file(dos, temporary, bytes); !failure.empty()) {
    return failure;
  }
  if (!dos.remove(name).ok) {
    dos.remove(temporary);
    return "Access denied";
  }
  dos.rename(temporary, name);
  return "";
}

// The files a source names: itself, or what its wildcards (or its directory) match.
std::vector<std::string> source_files(DosCalls& dos, const std::string& source) {
  if (is_input_device(source)) return {source};
  std::string pattern = source;
  if (!has_wildcards(source) && is_directory(dos, source)) {
    pattern += (source.empty() || source.back() == '\\' || source.back() == ':') ? "*.*" : "\\*.*";
  }
  if (!has_wildcards(pattern)) {
    DosResult s = dos.attributes(pattern);
    if (!s.ok) return {};
    return {pattern};
  }
  std::vector<std::string> names;
  const std::string directory = directory_part(pattern);
  for (const FoundFile& f : find_files(dos, pattern, kNormalFiles)) {
    names.push_back(directory + f.name);
  }
  return names;
}

void print_count(ShellSession& shell, unsigned copied) {
  char line[48];
  std::snprintf(line, sizeof line, "%9u file(s) copied", copied);
  shell.print_line(line);
}

}  // namespace

void copy_command(ShellSession& shell, std::string_view tail) {
  const CopyRequest request = parse_copy(shell, tail);
  if (request.error) return;
  DosCalls& dos = shell.dos();
  std::vector<std::string> files;
  bool several = request.sources.size() > 1;
  for (const std::string& source : request.sources) {
    std::vector<std::string> found = source_files(dos, source);
    if (found.empty()) {
      shell.print_line("File not found - " + source);
      if (!several) {
        print_count(shell, 0);
        return;
      }
    }
    if (has_wildcards(source) || is_directory(dos, source)) several = true;
    files.insert(files.end(), found.begin(), found.end());
  }
  if (files.empty()) {
    print_count(shell, 0);
    return;
  }
  const bool to_directory = is_directory(dos, request.destination);
  std::string directory = request.destination;
  if (to_directory && !directory.empty() && directory.back() != '\\' && directory.back() != ':') {
    directory += '\\';
  }
  unsigned copied = 0;
  auto copy_one = [&](const std::vector<std::string>& sources, const std::string& destination,
                      bool text) {
    const std::string target = shell.full_name(destination);
    std::string bytes;
    for (const std::string& source : sources) {
      if (several) shell.print_line(shell.full_name(source));
      const bool same = shell.full_name(source) == target;
      if (same && sources.size() == 1) {
        shell.print_line("File cannot be copied onto itself");
        return;
      }
      if (same && &source != &sources.front()) {
        shell.print_line("Content of destination lost before copy");
        continue;
      }
      std::optional<std::string> content = read_file(dos, source, text);
      if (!content) {
        shell.print_line("Read error - " + shell.full_name(source));
        return;
      }
      bytes += *content;
    }
    if (text && sources.size() > 1) bytes.push_back(kEndOfText);
    const std::string_view failure = write_destination(dos, destination, bytes);
    if (!failure.empty()) {
      shell.print_line(std::string(failure) + " - " + target);
      return;
    }
    ++copied;
  };
  const bool joined = request.sources.size() > 1 || (several && !to_directory);
  if (joined) {
    // Everything into one file: the destination, or the first source in the directory.
    std::string destination =
        to_directory ? directory + std::string(file_part(files.front())) : request.destination;
    copy_one(files, destination, request.text.value_or(true));
  } else if (to_directory) {
    for (const std::string& file : files) {
      copy_one({file}, directory + std::string(file_part(file)), request.text.value_or(false));
    }
  } else {
    copy_one({files.front()}, request.destination, request.text.value_or(false));
  }
  print_count(shell, copied);
}

}  // namespace shell
