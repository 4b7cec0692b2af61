// EDIT's main program: the command line, the blocks of memory it asks DOS for, the key
// loop and the question before leaving unsaved work.
#pragma once

#include <string_view>

#include "platform/cpu.h"

namespace editor {

// The entry routine of EDIT.EXE.
void edit(platform::Cpu& cpu);
// EDIT's INT 24h handler: a disk that fails makes the DOS call fail, so that the editor
// says so on its status row and keeps the text, where DOS's own handler would write over
// the screen and could end the program with the text unsaved.
void fail_critical_error(platform::Cpu& cpu);

// What the command tail asks for: help for "/?" or "--help", an option EDIT does not
// know, more than one name, one file name, or no name.
enum class Request { kHelp, kBadOption, kTooManyNames, kFile, kNoFile };
struct CommandLine {
  Request request = Request::kNoFile;
  std::string_view word;  // the file name, or the option not known
};
CommandLine parse_command_line(std::string_view tail);

}  // namespace editor
