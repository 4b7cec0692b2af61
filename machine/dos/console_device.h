// The console device CON: keys come from INT 16h, characters go out through INT 10h
// AH=0Eh, both as software interrupts so that every hook on them sees the traffic.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cpu.h"

namespace machine {

class Dos;

// One character to the screen as it is (teletype output on the active page).
void console_put(platform::Cpu& cpu, uint8_t ch);
// One character as DOS writes to CON: tabs expand to the next multiple of 8 columns.
void console_write(platform::Cpu& cpu, Dos& dos, uint8_t ch);
// Whether a key is waiting.
bool console_ready(platform::Cpu& cpu, Dos& dos);
// Waits for a key; an extended key gives 00h first and its scan code on the next call.
// Ctrl+Break reads as Ctrl-C (03h).
uint8_t console_read(platform::Cpu& cpu, Dos& dos);
// The line editor of buffered input: echo, backspace, Esc, at most `max_chars`
// characters (more ring the bell); the CR that ends the line is echoed, not returned.
// Ctrl-C breaks the line off (CtrlBreakRaised).
std::string console_read_line(platform::Cpu& cpu, Dos& dos, std::size_t max_chars);
// What a read of CON through a handle delivers: a whole line with CR LF, kept between
// reads until it is used up.
std::size_t console_read_cooked(platform::Cpu& cpu, Dos& dos, uint8_t* out, std::size_t count);

}  // namespace machine
