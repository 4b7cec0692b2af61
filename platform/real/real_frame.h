// What the real-mode doors and the C++ code behind them share: the offsets of the
// register file, the kinds of far call and of routine exit, and the frame the common
// entry builds on the program's stack. Read by the assembler too: macros only before
// the C++ part.
#pragma once

#define REG_AX 0
#define REG_BX 2
#define REG_CX 4
#define REG_DX 6
#define REG_SI 8
#define REG_DI 10
#define REG_BP 12
#define REG_DS 16
#define REG_ES 18
#define REG_FLAGS 26

#define REAL_CALL_FAR 0
#define REAL_CALL_HANDLER 1
#define REAL_CALL_INTERRUPT 2

#define REAL_EXIT_IRET 0
#define REAL_EXIT_RETF 1
#define REAL_EXIT_RETF2 2
#define REAL_EXIT_JUMP 3
#define REAL_EXIT_JUMP_STI 4

// Bytes of the program's stack left below a call out for what the callee pushes there
// before it moves to a stack of its own.
#define REAL_CALLEE_ROOM 256

#ifndef __ASSEMBLER__
#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"

namespace platform::real {

static_assert(offsetof(Registers, ax) == REG_AX && offsetof(Registers, bx) == REG_BX &&
              offsetof(Registers, cx) == REG_CX && offsetof(Registers, dx) == REG_DX &&
              offsetof(Registers, si) == REG_SI && offsetof(Registers, di) == REG_DI &&
              offsetof(Registers, bp) == REG_BP && offsetof(Registers, ds) == REG_DS &&
              offsetof(Registers, es) == REG_ES && offsetof(Registers, flags) == REG_FLAGS);

// The common entry's frame, lowest address first: PUSHAD, GS, FS, ES, the caller's
// SS:ESP.
struct EntryFrame {
  uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
  uint16_t gs, fs, es;
  uint16_t caller_sp, caller_sp_high, caller_ss;
};

// The words the entry left on the caller's stack, from the caller's SP on arrival.
inline constexpr uint16_t kCallerEaxOffset = 0;
inline constexpr uint16_t kCallerDsOffset = 4;
inline constexpr uint16_t kCallerRoutineOffset = 6;
inline constexpr uint16_t kCallerFlagsOffset = 8;
inline constexpr uint16_t kCallerWords = 10;  // then what the caller itself pushed

}  // namespace platform::real

extern "C" {
// Set by the program start: the compiled code's segment (CS = DS = SS in C++ code; it
// changes when the program stays resident; DS = SS alone in a program whose code has a
// segment of its own), the load image's (the routines' own layout) and the PSP's.
extern uint16_t real_self_segment;
extern uint16_t real_image_segment;
extern uint16_t real_psp_segment;
extern uint16_t real_exit_kind;
extern const char real_thunks[];
// Linker-script symbols: the end of the code's part that stays in memory when the
// program stays resident (it starts at offset 0).
extern const char real_resident_end[];
[[gnu::regparm(3)]] void real_far_call(platform::Registers* regs, uint32_t target, uint32_t kind);
}
#endif
