// The prompt as PROMPT describes it: text, with $ codes for the current directory and more.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/dos_calls.h"

namespace shell {

struct PromptFacts {
  std::string directory;  // "C:\SUB"
  uint8_t version_major = 0, version_minor = 0;
  DosDate date;
  DosTime time;
};

// $P directory, $G >, $L <, $B |, $Q =, $$ $, $N drive, $D date, $T time, $V version,
// $H backspace, $E escape, $_ a new line; the letters in either case. An unknown code
// shows nothing, as in DOS.
std::string expand_prompt(std::string_view format, const PromptFacts& facts);

}  // namespace shell
