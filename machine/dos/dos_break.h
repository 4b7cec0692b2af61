// Ctrl-C as DOS handles it: the console functions that read a key see a Ctrl-C (or the
// empty word Ctrl+Break leaves in the keyboard buffer) and the output functions look
// for one waiting; with BREAK ON every function looks. DOS then echoes "^C", issues
// INT 23h with the registers the function was called with, and either repeats the
// function (the handler returned with carry clear) or ends the program (carry set).
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace machine {

class Dos;

// Thrown from inside a function when it met a Ctrl-C; caught by the INT 21h dispatcher.
struct CtrlBreakRaised {};

inline constexpr uint8_t kCtrlC = 0x03;

// Whether a key read from the console is a break: Ctrl-C, or the 0000h of Ctrl+Break.
inline bool is_break_key(uint16_t key) {
  return (key & 0xFF) == kCtrlC || key == 0x0000;
}

// Raises CtrlBreakRaised when the next key waiting is a break (and takes it from the
// buffer); any other key stays where it is.
void poll_ctrl_c(platform::Cpu& cpu, Dos& dos);
// Echoes "^C" and a new line, then raises.
[[noreturn]] void raise_ctrl_c(platform::Cpu& cpu, Dos& dos);

// After a function was broken off: INT 23h with the registers in `cpu` (the call's
// registers on entry). Returns normally when the handler wants the call repeated, with
// the registers it left; ends the program otherwise.
void call_ctrl_break_handler(platform::Cpu& cpu);

}  // namespace machine
