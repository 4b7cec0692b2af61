// dir: the files of a directory through DOS (INT 21h AH=4Eh/4Fh) with their size, date
// and time, the totals and the free bytes; /w wide, /b bare names, /s sub folders too,
// /p a pause each screenful, /a every entry (or /a:d, /a:-d, /a:h, /a:r, ...), /o sorted
// (n name, e extension, s size, d date, g directories first; '-' reverses), /l lower case.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "shell/builtins.h"
#include "shell/command_line.h"
#include "shell/file_search.h"
#include "shell/listings.h"
#include "shell/shell_session.h"

namespace shell {

namespace {

constexpr uint16_t kEveryEntry =
    kAttributeDirectory | kAttributeHidden | kAttributeSystem | kAttributeReadOnly;
constexpr std::size_t kWideColumns = 5;

struct DirOptions {
  bool wide = false;
  bool bare = false;
  bool subfolders = false;
  bool paged = false;
  uint16_t search = kAttributeDirectory;                  // what DOS is asked for
  uint8_t required = 0;                                   // attributes an entry must have
  uint8_t refused = kAttributeHidden | kAttributeSystem;  // and must not have
  std::string order;  // /o: the sort letters n e s d g, '-' before one reverses it
  bool lower_case = false;
};

// The entries in the order /o asks for; the drive's own order (by name) otherwise.
void sort_entries(std::vector<FoundFile>& entries, std::string_view order) {
  if (order.empty()) return;
  auto compare_by = [](char key, const FoundFile& a, const FoundFile& b) {
    auto extension = [](const FoundFile& f) {
      const std::size_t dot = f.name.find('.');
      return dot == std::string::npos ? std::string() : f.name.substr(dot + 1);
    };
    switch (key) {
      case 'n':
        return a.name.substr(0, a.name.find('.')).compare(b.name.substr(0, b.name.find('.')));
      case 'e':
        return extension(a).compare(extension(b));
      case 's':
        return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
      case 'd': {
        const uint32_t at = uint32_t{a.date} << 16 | a.time;
        const uint32_t bt = uint32_t{b.date} << 16 | b.time;
        return at < bt ? -1 : at > bt ? 1 : 0;
      }
      case 'g':  // directories first
        return int{b.is_directory()} - int{a.is_directory()};
      default:
        return 0;
    }
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const FoundFile& a, const FoundFile& b) {
    bool reverse = false;
    for (char c : order) {
      if (c == '-') {
        reverse = true;
        continue;
      }
      const int by = compare_by(static_cast<char>(c | 0x20), a, b);
      if (by != 0) return reverse ? by > 0 : by < 0;
      reverse = false;
    }
    return false;
  });
}

// "/a", "/a:d", "/a-d", "/ahs": the attribute letters d h s r a, '-' before one refuses it.
void parse_attributes(std::string_view letters, DirOptions& options) {
  options.search = kEveryEntry;
  options.refused = 0;
  if (!letters.empty() && letters.front() == ':') letters.remove_prefix(1);
  bool refuse = false;
  for (char c : letters) {
    uint8_t bit = 0;
    switch (c | 0x20) {
      case '-':
        refuse = true;
        continue;
      case 'd':
        bit = kAttributeDirectory;
        break;
      case 'h':
        bit = kAttributeHidden;
        break;
      case 's':
        bit = kAttributeSystem;
        break;
      case 'r':
        bit = kAttributeReadOnly;
        break;
      case 'a':
        bit = kAttributeArchive;
        break;
      default:
        break;
    }
    (refuse ? options.refused : options.required) |= bit;
    refuse = false;
  }
}

// A page of output with a pause before the screen would scroll what was not read yet.
class Pager {
 public:
  Pager(ShellSession& shell, bool paged) : shell_(shell), paged_(paged) {
    rows_ = shell.dos().text_rows();
  }
  void line(std::string_view text) {
    shell_.print_line(text);
    if (paged_ && ++lines_ >= rows_ - 2) {
      pause_command(shell_, "");
      shell_.print_line("(continuing " + heading_ + ")");
      lines_ = 1;
    }
  }
  void set_heading(std::string heading) { heading_ = std::move(heading); }

 private:
  ShellSession& shell_;
  bool paged_;
  int rows_ = 25;
  int lines_ = 0;
  std::string heading_;  // the directory being listed
};

struct Totals {
  unsigned files = 0;
  uint64_t bytes = 0;
};

bool shown(const FoundFile& f, const DirOptions& options) {
  return (f.attributes & options.required) == options.required &&
         (f.attributes & options.refused) == 0;
}

common::FindData as_find_data(const FoundFile& f) {
  common::FindData d{};
  const std::size_t n = std::min(f.name.size(), sizeof d.name - 1);
  f.name.copy(d.name, n);
  d.attributes = f.attributes;
  d.time = f.time;
  d.date = f.date;
  d.size = f.size;
  return d;
}

// Lists one directory (the part of `pattern` before its file name); returns its totals.
Totals list_directory(ShellSession& shell, Pager& pager, const std::string& directory,
                      std::string_view file_pattern, const DirOptions& options) {
  DosCalls& dos = shell.dos();
  const std::string heading = shell.full_name(directory.empty() ? "." : directory);
  pager.set_heading(heading);
  std::vector<FoundFile> entries;
  for (DosResult s = dos.find_first(directory + std::string(file_pattern), options.search); s.ok;
       s = dos.find_next()) {
    const common::FindData d = dos.found();
    FoundFile f{d.name, d.attributes, d.time, d.date, d.size};
    if (!shown(f, options)) continue;
    if (options.lower_case) {
      for (char& c : f.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    entries.push_back(std::move(f));
  }
  sort_entries(entries, options.order);
  Totals totals;
  if (entries.empty()) return totals;
  if (!options.bare) {
    pager.line(" Directory of " + heading);
    pager.line("");
  }
  std::string row;
  std::size_t in_row = 0;
  for (const FoundFile& f : entries) {
    ++totals.files;
    if (!f.is_directory()) totals.bytes += f.size;
    if (options.bare) {
      if (f.name == "." || f.name == "..") continue;
      pager.line(options.subfolders ? shell.full_name(directory + f.name) : f.name);
    } else if (options.wide) {
      std::string cell = f.is_directory() ? "[" + f.name + "]" : f.name;
      cell.resize(16, ' ');
      row += cell;
      if (++in_row == kWideColumns) {
        pager.line(std::string(trim_blanks(row)));
        row.clear();
        in_row = 0;
      }
    } else {
      pager.line(directory_entry_line(as_find_data(f)));
    }
  }
  if (!row.empty()) pager.line(std::string(trim_blanks(row)));
  if (!options.bare) pager.line(directory_summary_line(totals.files, totals.bytes));
  return totals;
}

// The sub folders of a directory, for /s.
std::vector<std::string> sub_folders(DosCalls& dos, const std::string& directory) {
  std::vector<std::string> folders;
  for (const FoundFile& f : find_files(dos, directory + "*.*", kEveryEntry)) {
    if (f.is_directory()) folders.push_back(directory + f.name + "\\");
  }
  return folders;
}

void list_tree(ShellSession& shell, Pager& pager, const std::string& directory,
               std::string_view file_pattern, const DirOptions& options, Totals& totals,
               int depth) {
  Totals here = list_directory(shell, pager, directory, file_pattern, options);
  if (here.files > 0 && !options.bare) pager.line("");
  totals.files += here.files;
  totals.bytes += here.bytes;
  if (depth >= 32) return;  // deeper than a DOS path can name
  for (const std::string& folder : sub_folders(shell.dos(), directory)) {
    if (shell.command_broken()) return;
    list_tree(shell, pager, folder, file_pattern, options, totals, depth + 1);
  }
}

}  // namespace

void directory_command(ShellSession& shell, std::string_view tail) {
  DosCalls& dos = shell.dos();
  DirOptions options;
  std::string pattern;
  for (std::string_view word : parameters_of(tail)) {
    // Switches may follow a name without a blank: "dir sub/w".
    while (!word.empty()) {
      const std::size_t slash = word.find('/');
      if (slash != 0) {
        if (!pattern.empty()) {
          shell.print_line("Too many parameters - " + std::string(word.substr(0, slash)));
          return;
        }
        pattern = std::string(word.substr(0, slash));
        if (slash == std::string_view::npos) break;
        word.remove_prefix(slash);
        continue;
      }
      std::size_t end = word.find('/', 1);
      std::string_view option = word.substr(1, end == std::string_view::npos ? end : end - 1);
      word.remove_prefix(end == std::string_view::npos ? word.size() : end);
      const char letter = option.empty() ? '\0' : static_cast<char>(option.front() | 0x20);
      switch (letter) {
        case 'w':
          options.wide = true;
          break;
        case 'b':
          options.bare = true;
          break;
        case 's':
          options.subfolders = true;
          break;
        case 'p':
          options.paged = true;
          break;
        case 'a':
          parse_attributes(option.substr(1), options);
          break;
        case 'o': {
          std::string_view letters = option.substr(1);
          if (!letters.empty() && letters.front() == ':') letters.remove_prefix(1);
          // /o alone: directories first, then by name.
          options.order = letters.empty() ? "gn" : std::string(letters);
          if (options.order.find_first_not_of("-nesdgNESDG") != std::string::npos) {
            shell.print_line("Invalid switch - /" + std::string(option));
            return;
          }
          break;
        }
        case 'l':
          options.lower_case = true;
          break;
        default:
          shell.print_line("Invalid switch - /" + std::string(option));
          return;
      }
    }
  }
  // A directory lists its files; a name without extension means every extension.
  if (pattern.empty() || pattern.back() == '\\' || pattern.back() == ':') {
    pattern += "*.*";
  } else if (!has_wildcards(pattern)) {
    DosResult s = dos.attributes(pattern);
    if ((s.ok && (s.value & kAttributeDirectory) != 0) || pattern == "." || pattern == ".." ||
        file_part(pattern) == "." || file_part(pattern) == "..") {
      pattern += "\\*.*";
    }
  }
  if (file_part(pattern).find('.') == std::string_view::npos) pattern += ".*";
  const std::string directory = directory_part(pattern);
  const std::string file_pattern(file_part(pattern));

  Pager pager(shell, options.paged);
  if (!options.bare) {
    pager.line("");
    pager.line(" Volume in drive C has no label");
  }
  Totals totals;
  if (options.subfolders) {
    list_tree(shell, pager, directory, file_pattern, options, totals, 0);
  } else {
    totals = list_directory(shell, pager, directory, file_pattern, options);
  }
  if (totals.files == 0) {
    if (!options.bare) {
      pager.line(" Directory of " + shell.full_name(directory.empty() ? "." : directory));
      pager.line("");
    }
    shell.print_line("File not found");
    return;
  }
  if (options.bare) return;
  if (options.subfolders) {
    pager.line("Total files listed:");
    pager.line(directory_summary_line(totals.files, totals.bytes));
  }
  const DiskSpace space = dos.disk_space();
  char line[64];
  std::snprintf(line, sizeof line, "%28lu bytes free",
                static_cast<unsigned long>(space.free_bytes));
  pager.line(line);
}

}  // namespace shell
