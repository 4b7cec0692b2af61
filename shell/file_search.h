// Searches of a directory through DOS (INT 21h AH=4Eh/4Fh), collected whole so that a
// command can start another search (or change the files) while it works through them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dos_calls.h"

namespace shell {

struct FoundFile {
  std::string name;  // "README.TXT"
  uint8_t attributes = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
  bool is_directory() const { return (attributes & kAttributeDirectory) != 0; }
};

// Every match, "." and ".." left out.
std::vector<FoundFile> find_files(DosCalls& dos, std::string_view pattern, uint16_t attributes);

bool has_wildcards(std::string_view name);
// The directory part of a name, with its separator: "SUB\\*.TXT" -> "SUB\\", "C:X" -> "C:".
std::string directory_part(std::string_view name);
std::string_view file_part(std::string_view name);

// A name in `directory` (empty or ending in a separator) that no file has yet:
// STEMnnnn.$$$, the number counting on from `serial`. Empty when every number is taken.
std::string unused_name(DosCalls& dos, std::string_view directory, std::string_view stem,
                        unsigned& serial);

// A name as DOS's FCB keeps it, 8 and 3 blank-padded characters, "*" spread out as '?'.
std::string fcb_form(std::string_view name);
// Back from the FCB form: "README  TXT" -> "README.TXT".
std::string from_fcb_form(std::string_view fcb);
// The new name REN gives `name` for the pattern `to`: each '?' keeps the character of the
// old name, anything else replaces it ("*.BAK" on "A.TXT" is "A.BAK").
std::string renamed(std::string_view name, std::string_view to);

}  // namespace shell
