// Critical errors: a device or the disk failing under a DOS function. DOS asks the
// INT 24h handler what to do, and does it: ignore the failure, retry the operation, end
// the program, or fail the function.
#pragma once

#include <cstdint>

#include "machine/dos/dos_layout.h"
#include "platform/cpu.h"

namespace machine {

class Dos;

// The device error codes INT 24h receives in DI.
enum CriticalCode : uint8_t {
  kCriticalWriteProtect = 0x00,
  kCriticalNotReady = 0x02,
  kCriticalDataError = 0x04,
  kCriticalSectorNotFound = 0x08,
  kCriticalOutOfPaper = 0x09,
  kCriticalWriteFault = 0x0A,
  kCriticalReadFault = 0x0B,
  kCriticalGeneralFailure = 0x0C,
};

enum class CriticalAnswer : uint8_t { kIgnore = 0, kRetry = 1, kAbort = 2, kFail = 3 };

struct CriticalError {
  bool writing = false;
  DosDevice device = DosDevice::kDisk;  // a character device, or the disk (drive C:)
  uint8_t code = kCriticalGeneralFailure;
};

// Issues INT 24h and returns the handler's answer; an abort ends the current program
// there and then. While the handler runs, the critical error flag is set.
CriticalAnswer raise_critical_error(platform::Cpu& cpu, Dos& dos, const CriticalError& error);

}  // namespace machine
