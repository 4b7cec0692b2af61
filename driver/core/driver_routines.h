// The native routines of TVK.EXE, by the index their stubs name. The image builder writes
// the stubs and the driver's program table binds the routines, both from this list.
#pragma once

#include <cstdint>

namespace driver {

enum DriverRoutine : uint8_t {
  kStartupRoutine,  // the program entry
  kTimerTickRoutine,
  kKeyboardHandlerRoutine,
  kVideoHookRoutine,
  kDiskHookRoutine,
  kInt21HandlerRoutine,
  kPrinterHandlerRoutine,
  kDriverRoutineCount
};

}  // namespace driver
