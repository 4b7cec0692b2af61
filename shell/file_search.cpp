/*
 * Collects directory matches, takes file names apart and converts them to and from the fixed
 * 11-character form in which wildcards are matched by position. renamed() rests on that form: it
 * lines up the old name with the pattern column by column.
 */
#include "shell/file_search.h"

#include <cstdio>

#include "shell/command_line.h"

namespace shell {

std::vector<FoundFile> find_files(DosCalls& dos, std::string_view pattern, uint16_t attributes) {
  std::vector<FoundFile> files;
  for (DosResult s = dos.find_first(pattern, attributes); s.ok; s = dos.find_next()) {
    const common::FindData d = dos.found();
    FoundFile f{d.name, d.attributes, d.time, d.date, d.size};
    // The loop's own step still calls find_next() after this skip.
    if (f.name == "." || f.name == "..") continue;
    files.push_back(std::move(f));
  }
  return files;
}

bool has_wildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::string directory_part(std::string_view name) {
  const std::size_t end = name.find_last_of("\\/:");
  return end == std::string_view::npos ? "" : std::string(name.substr(0, end + 1));
}

// The result points into the caller's text. Together with directory_part() it gives back the whole
// name.
std::string_view file_part(std::string_view name) {
  const std::size_t end = name.find_last_of("\\/:");
  return end == std::string_view::npos ? name : name.substr(end + 1);
}

std::string unused_name(DosCalls& dos, std::string_view directory, std::string_view stem,
                        unsigned& serial) {
  constexpr unsigned kNumbers = 10000;
  for (unsigned tries = 0; tries < kNumbers; ++tries) {
    char number[8];
    // Counting up first makes each call start past the last number tried; 9999 is followed by
    // 0000. Four stem characters and four digits fill the 8 places of a DOS name.
    std::snprintf(number, sizeof number, "%04u", ++serial % kNumbers);
    std::string name = std::string(directory) + std::string(stem.substr(0, 4)) + number + ".$$$";
    DosResult s = dos.attributes(name);
    // Only a name DOS says is not there is free; any other answer may hide a file.
    if (!s.ok && s.value == common::kFileNotFound) return name;
  }
  return "";
}

std::string fcb_form(std::string_view name) {
  std::string out(11, ' ');
  auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = static_cast<char>(to_upper(part.substr(i, 1))[0]);
    }
  };
  const std::size_t dot = name.find('.');
  // Characters beyond the 8th or 3rd are cut off, so long names can end up with the same form.
  fill(name.substr(0, dot), 0, 8);
  if (dot != std::string_view::npos) fill(name.substr(dot + 1), 8, 3);
  return out;
}

// Needs at least 8 characters, as substr() throws when it starts past the end.
std::string from_fcb_form(std::string_view fcb) {
  std::string base(trim_blanks(fcb.substr(0, 8)));
  std::string extension(trim_blanks(fcb.substr(8, 3)));
  return extension.empty() ? base : base + "." + extension;
}

std::string renamed(std::string_view name, std::string_view to) {
  const std::string old_form = fcb_form(name);
  std::string new_form = fcb_form(to);
  for (std::size_t i = 0; i < new_form.size(); ++i) {
    if (new_form[i] == '?') new_form[i] = old_form[i];
  }
  // A blank inside a part ends it: "A?????" on "AB" is "AB".
  std::string base = new_form.substr(0, 8);
  std::string extension = new_form.substr(8);
  base = base.substr(0, base.find(' '));
  extension = extension.substr(0, extension.find(' '));
  return extension.empty() ? base : base + "." + extension;
}

}  // namespace shell
