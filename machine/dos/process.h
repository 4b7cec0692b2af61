// Processes: how one runs (on a fresh CPU context, until it ends) and how it ends. A
// termination unwinds the program's native call chain as an exception up to the exec
// that started it; DOS then cleans up after it, whatever depth it ended from.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace machine {

class Dos;

// How a program ended (AH of function 4Dh).
inline constexpr uint8_t kExitNormal = 0;
inline constexpr uint8_t kExitCtrlC = 1;
inline constexpr uint8_t kExitCriticalError = 2;
inline constexpr uint8_t kExitResident = 3;
// Smallest block keep process leaves: the PSP.
inline constexpr uint16_t kMinResidentParagraphs = 6;

struct ProcessTermination {
  uint16_t psp = 0;
  uint8_t code = 0;
  uint8_t type = kExitNormal;
};

// Thrown when a program that 4B01h loaded ended: it is cleaned up after, and its parent
// goes on at `resume` (the ended program's INT 22h) on the stack its last INT 21h had,
// with that call's flags, as DOS returns to a parent.
struct LoadedProgramEnded {
  platform::FarPtr resume;
  platform::FarPtr stack;
  uint16_t flags = 0;
};

// Ends the current program (AH=00h, 31h, 4Ch, INT 20h). Faults when no program runs.
[[noreturn]] void terminate_program(platform::Cpu& cpu, uint8_t code, uint8_t type);
// What the routines that end programs (INT 20h, 21h, 27h and DOS's INT 0) do when
// LoadedProgramEnded reaches them: control goes to the parent, not back to the caller.
void resume_parent(platform::Cpu& cpu, const LoadedProgramEnded& ended);

// Runs a program whose memory, PSP and image are in place, with these registers (CS:IP
// at its entry), until it ends. Then its memory and handles are released (unless it
// stayed resident), INT 22h-24h come back from its PSP, and the parent is current again.
void run_program(Dos& dos, uint16_t psp, const platform::Registers& start);

}  // namespace machine
