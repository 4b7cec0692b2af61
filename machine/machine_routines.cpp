#include "machine/machine_routines.h"

#include <array>

#include "machine/bios/bios.h"
#include "machine/dos/dos.h"
#include "machine/fault.h"

namespace machine {

namespace {
// The machine's execution loop stops at this stub before it runs; reaching the routine
// means control came back to a native caller that is no longer waiting.
void native_return_out_of_place(platform::Cpu& cpu) {
  throw MachineFault("control returned to a native caller out of place (SS:SP " +
                     far_text(cpu.ss, cpu.sp) + ")");
}

constexpr std::array<platform::NativeRoutine, kMachineRoutineCount> kRoutines = [] {
  std::array<platform::NativeRoutine, kMachineRoutineCount> t{};
  t[kRoutineUnusedInterrupt] = unused_interrupt;
  t[kRoutineTimer] = timer_interrupt;
  t[kRoutineKeyboardIrq] = keyboard_interrupt;
  t[kRoutineSpuriousIrq] = spurious_irq;
  t[kRoutineVideo] = video_service;
  t[kRoutineEquipment] = equipment_service;
  t[kRoutineMemorySize] = memory_size_service;
  t[kRoutineDisk] = disk_service;
  t[kRoutineSystem] = system_service;
  t[kRoutineKeyboard] = keyboard_service;
  t[kRoutinePrinter] = printer_service;
  t[kRoutineTimeOfDay] = time_of_day_service;
  t[kRoutineDosTerminate] = dos_terminate_interrupt;
  t[kRoutineDos] = dos_service;
  t[kRoutineDosIdle] = dos_idle_interrupt;
  t[kRoutineFastConsole] = fast_console_interrupt;
  t[kRoutineMultiplex] = multiplex_interrupt;
  t[kRoutineScratch] = scratch_return;
  t[kRoutineNativeReturn] = native_return_out_of_place;
  t[kRoutineCaseMap] = case_map_routine;
  t[kRoutineCtrlBreak] = default_ctrl_break;
  t[kRoutineCriticalError] = default_critical_error;
  t[kRoutineDosKeepResident] = dos_keep_resident_interrupt;
  t[kRoutineDivideOverflow] = default_divide_overflow;
  t[kRoutineInvalidOpcode] = invalid_opcode;
  return t;
}();
}  // namespace

std::span<const platform::NativeRoutine> machine_routines() {
  return kRoutines;
}

platform::StubReturn machine_routine_return(uint8_t routine) {
  if (routine == kRoutineCaseMap) return platform::StubReturn::kRetf;
  // Services hand their status flags back through the frame (return_status_flags).
  return platform::StubReturn::kIret;
}

}  // namespace machine
