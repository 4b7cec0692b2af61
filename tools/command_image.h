// Builds COMMAND.COM: a COM file whose entry carries the shell's native marker, so a
// program that starts COMSPEC (a shell escape, system(), EXEC %COMSPEC% /C ...) gets the
// machine's shell as a program of its own. MEM.COM, MODE.COM, MORE.COM and PRINT.COM are
// the same file: the shell started under one of those names runs that command.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tools {

std::vector<uint8_t> build_command_com();

// The drive's programs that are the shell: COMMAND.COM and the commands DOS ships as
// programs.
inline constexpr std::array<std::string_view, 5> kShellPrograms = {
    "COMMAND.COM", "MEM.COM", "MODE.COM", "MORE.COM", "PRINT.COM"};

}  // namespace tools
