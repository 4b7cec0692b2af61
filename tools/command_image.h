// Builds COMMAND.COM: a COM file whose entry carries the shell's native marker, so a
// program that starts COMSPEC (a shell escape, system(), EXEC %COMSPEC% /C ...) gets the
// machine's shell as a program of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

std::vector<uint8_t> build_command_com();

}  // namespace tools
