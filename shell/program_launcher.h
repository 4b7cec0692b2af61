// Starting programs from C: through INT 21h AX=4B00h, and what the shell says when DOS
// cannot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

class ShellSession;

// What a DOS error code means, in the words of a message ("not enough memory").
std::string dos_error_reason(uint16_t code);
// The same as a message of its own ("Not enough memory").
std::string dos_error_text(uint16_t code);

// Runs the program the command word names, with the tail as its command tail and the
// shell's environment.
void run_program(ShellSession& shell, std::string_view word, std::string_view tail);

}  // namespace shell
