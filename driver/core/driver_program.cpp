/*
 * Binds the routine indexes to native functions in a table built at compile time, and hands out
 * the one constant program object that holds it. It has no state that changes.
 */
#include "driver/core/driver_program.h"

#include <array>

#include "driver/core/driver_routines.h"
#include "driver/core/startup.h"
#include "driver/core/video_hook.h"
#include "driver/keyboard/int21_handler.h"
#include "driver/keyboard/keyboard_handler.h"
#include "driver/keyboard/printer_handler.h"
#include "driver/status/clock.h"
#include "driver/status/disk_light.h"

namespace driver {

namespace {
constexpr std::array<platform::NativeRoutine, kDriverRoutineCount> kRoutines = [] {
  // Filled by enumerator, so the order in DriverRoutine may change freely; an enumerator without a
  // line here keeps its value-initialised entry.
  std::array<platform::NativeRoutine, kDriverRoutineCount> r{};
  r[kStartupRoutine] = startup;
  r[kTimerTickRoutine] = timer_tick;
  r[kKeyboardHandlerRoutine] = keyboard_handler;
  r[kVideoHookRoutine] = video_hook;
  r[kDiskHookRoutine] = disk_hook;
  r[kInt21HandlerRoutine] = int21_handler;
  r[kPrinterHandlerRoutine] = printer_handler;
  return r;
}();

constexpr platform::NativeProgram kDriverProgram{platform::kDriverProgramId, "TVK", kRoutines};
}  // namespace

const platform::NativeProgram& driver_program() {
  return kDriverProgram;
}

}  // namespace driver
