// The virtual PC's own native routines (program id 0): BIOS and DOS interrupt handlers,
// each with its stub in the ROM segment.
#pragma once

#include <cstdint>
#include <span>

#include "platform/native.h"

namespace machine {

enum MachineRoutine : uint8_t {
  kRoutineUnusedInterrupt,  // IRET for vectors nobody serves
  kRoutineTimer,            // INT 08h
  kRoutineKeyboardIrq,      // INT 09h
  kRoutineSpuriousIrq,      // IRQ2-7: EOI and return
  kRoutineVideo,            // INT 10h
  kRoutineEquipment,        // INT 11h
  kRoutineMemorySize,       // INT 12h
  kRoutineDisk,             // INT 13h
  kRoutineSystem,           // INT 15h
  kRoutineKeyboard,         // INT 16h
  kRoutinePrinter,          // INT 17h
  kRoutineTimeOfDay,        // INT 1Ah
  kRoutineDosTerminate,     // INT 20h
  kRoutineDos,              // INT 21h
  kRoutineDosIdle,          // INT 28h
  kRoutineFastConsole,      // INT 29h
  kRoutineMultiplex,        // INT 2Fh
  kRoutineScratch,          // return point of the host's scratch program
  kRoutineNativeReturn,     // where code called by a native routine returns to
  kRoutineCaseMap,          // DOS's case map (a far call), named in the country information
  kRoutineCtrlBreak,        // INT 23h: DOS's default Ctrl-C handler
  kRoutineCriticalError,    // INT 24h: DOS's default critical error handler
  kRoutineDosKeepResident,  // INT 27h
  kRoutineDivideOverflow,   // INT 0: DOS's default divide overflow handler
  kRoutineInvalidOpcode,    // INT 06h: the BIOS's invalid opcode handler
  kMachineRoutineCount
};

// Every machine routine with the return instruction its stub ends with.
std::span<const platform::NativeRoutine> machine_routines();
platform::StubReturn machine_routine_return(uint8_t routine);

// Where the stubs live: F000:E000 + 8 * routine.
inline constexpr uint16_t kBiosSegment = 0xF000;
inline constexpr uint16_t kStubTableOffset = 0xE000;
inline constexpr uint16_t kStubStride = 8;

inline constexpr platform::FarPtr machine_stub_address(uint8_t routine) {
  return {kBiosSegment, static_cast<uint16_t>(kStubTableOffset + kStubStride * routine)};
}
// Where every call from a native routine returns to; it ends the execution loop.
inline constexpr platform::FarPtr kNativeReturnPoint = machine_stub_address(kRoutineNativeReturn);

}  // namespace machine
