// Reading a command line at the prompt: keys from DOS (INT 21h AH=07h, extended keys as
// 0 and the scan code), the line drawn with the video BIOS from where the prompt ends.
#pragma once

#include <optional>
#include <string>

#include "shell/dos_calls.h"
#include "shell/line_editor.h"

namespace shell {

// The line typed, or nothing when Ctrl-C abandoned it (it shows "^C").
std::optional<std::string> read_edited_line(DosCalls& dos, const LineHistory& history,
                                            const FileCompleter& completer);

}  // namespace shell
