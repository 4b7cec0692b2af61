// del (erase) and ren (rename), with wildcards, through DOS (INT 21h AH=41h, 56h).
#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/file_search.h"
#include "shell/program_launcher.h"
#include "shell/shell_session.h"

namespace shell {

namespace {
// As a DOS search mask, 0 matches no directory, hidden or system entry, so wildcards pass over
// those.
constexpr uint16_t kNormalFiles = 0;

// Compares the padded 8+3 form, where "*" becomes a run of "?": "*.*" gives eleven of them,
// "*.TXT" does not.
bool names_every_file(std::string_view pattern) {
  return fcb_form(file_part(pattern)) == std::string(11, '?');
}

// Drives, paths ending in a backslash and the dot names count as directories without asking DOS;
// whether they exist shows only in the search that follows.
bool is_existing_directory(DosCalls& dos, std::string_view name) {
  if (name.empty() || name.back() == '\\' || name.back() == ':' || name == "." || name == "..") {
    return true;
  }
  DosResult s = dos.attributes(name);
  // On failure the value is an error code, so ok has to be tested before the attribute bit.
  return s.ok && (s.value & kAttributeDirectory) != 0;
}

bool confirmed(ShellSession& shell) {
  shell.print_line("All files in directory will be deleted!");
  for (;;) {
    shell.print("Are you sure (Y/N)?");
    std::string answer(trim_blanks(shell.dos().read_line()));
    shell.print("\r\n");
    if (equals_ignoring_case(answer, "y")) return true;
    if (equals_ignoring_case(answer, "n")) return false;
  }
}
// "C:\X.TXT,    Delete (Y/N)?", answered with one key.
bool delete_this_one(ShellSession& shell, const std::string& name) {
  shell.print(name + ",    Delete (Y/N)?");
  for (;;) {
    const uint8_t key = shell.dos().read_key();
    // Extended keys arrive as 0 and then a second code, which must be consumed: Shift+F6 sends 0
    // and 59h, and 59h would otherwise pass for "Y".
    if (key == 0) {
      shell.dos().read_key();  // an extended key: no answer
      continue;
    }
    // Setting bit 20h folds case: "Y" (59h) becomes "y" (79h).
    const char answer = static_cast<char>(key | 0x20);
    if (answer != 'y' && answer != 'n') continue;
    shell.print(std::string(1, static_cast<char>(key)) + "\r\n");
    return answer == 'y';
  }
}
}  // namespace

void delete_command(ShellSession& shell, std::string_view tail) {
  std::vector<std::string_view> names;
  bool ask_each = false;
  for (std::string_view p : parameters_of(tail)) {
    if (!p.starts_with('/')) {
      names.push_back(p);
    } else if (equals_ignoring_case(p, "/p")) {
      ask_each = true;
    } else {
      shell.print_line("Invalid switch - " + std::string(p));
      return;
    }
  }
  if (names.empty()) {
    shell.print_line("Required parameter missing");
    return;
  }
  if (names.size() > 1) {
    shell.print_line("Too many parameters - " + std::string(names[1]));
    return;
  }
  DosCalls& dos = shell.dos();
  std::string pattern(names.front());
  // "del sub" turns into "sub\*.*" and "del c:" into "c:*.*".
  if (!has_wildcards(pattern) && is_existing_directory(dos, pattern)) {
    const bool ends = pattern.empty() || pattern.back() == '\\' || pattern.back() == ':';
    pattern += ends ? "*.*" : "\\*.*";
  }
  // Must come after the expansion above, so that naming a directory also asks; with /p each file
  // has its own question instead.
  if (names_every_file(pattern) && !ask_each && !confirmed(shell)) return;
  // The whole list is gathered before the first removal, so deleting cannot disturb the search.
  const std::vector<FoundFile> files = find_files(dos, pattern, kNormalFiles);
  if (files.empty()) {
    shell.print_line("File not found");
    return;
  }
  const std::string directory = directory_part(pattern);
  for (const FoundFile& file : files) {
    if (ask_each && !delete_this_one(shell, shell.full_name(directory + file.name))) continue;
    DosResult removed = dos.remove(directory + file.name);
    // A file that cannot be removed is reported and the loop goes on to the next.
    if (!removed.ok) {
      shell.print_line(dos_error_text(removed.value) + " - " +
                       shell.full_name(directory + file.name));
    }
  }
}

void rename_command(ShellSession& shell, std::string_view tail) {
  const std::vector<std::string_view> names = parameters_of(tail);
  if (names.size() < 2) {
    shell.print_line("Required parameter missing");
    return;
  }
  if (names.size() > 2) {
    shell.print_line("Too many parameters - " + std::string(names[2]));
    return;
  }
  if (!directory_part(names[1]).empty()) {
    shell.print_line("Invalid parameter");  // REN keeps a file in its directory
    return;
  }
  DosCalls& dos = shell.dos();
  const std::string directory = directory_part(names[0]);
  // Wildcards rename files; a directory is renamed only when named exactly.
  const uint16_t attributes = has_wildcards(names[0]) ? kNormalFiles : kAttributeDirectory;
  // Collected before any renaming, so a file cannot turn up again under its new name.
  const std::vector<FoundFile> files = find_files(dos, names[0], attributes);
  bool failed = files.empty();
  for (const FoundFile& file : files) {
    const std::string to = renamed(file.name, names[1]);
    // One failure does not stop the rest; a single message at the end covers them all, and an
    // empty list too.
    if (!dos.rename(directory + file.name, directory + to).ok) failed = true;
  }
  if (failed) shell.print_line("Duplicate file name or file not found");
}

}  // namespace shell
