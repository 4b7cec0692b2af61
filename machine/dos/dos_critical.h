// Critical errors: a device or the disk failing under a DOS function. DOS asks the
// INT 24h handler what to do, and does it: ignore the failure, retry the operation, end
// the program, or fail the function.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/dos/dos_errors.h"
#include "machine/dos/dos_layout.h"
#include "platform/cpu.h"

namespace machine {

class Dos;

// The device error codes INT 24h receives in DI.
enum CriticalCode : uint8_t {
  kCriticalWriteProtect = 0x00,
  kCriticalNotReady = 0x02,
  kCriticalDataError = 0x04,
  kCriticalSeekError = 0x06,
  kCriticalSectorNotFound = 0x08,
  kCriticalOutOfPaper = 0x09,
  kCriticalWriteFault = 0x0A,
  kCriticalReadFault = 0x0B,
  kCriticalGeneralFailure = 0x0C,
};

enum class CriticalAnswer : uint8_t { kIgnore = 0, kRetry = 1, kAbort = 2, kFail = 3 };

// Where on a disk the failed access was.
enum class DiskArea : uint8_t { kSystem = 0, kFat = 1, kDirectory = 2, kData = 3 };

struct CriticalError {
  bool writing = false;
  DosDevice device = DosDevice::kDisk;  // a character device, or the disk (drive C:)
  uint8_t code = kCriticalGeneralFailure;
  DiskArea area = DiskArea::kData;  // for the disk
  bool ask = true;                  // false: the function fails with the device's error, no INT 24h
};

// The device error code a failed INT 13h status of the fixed disk means.
uint8_t critical_code_of_disk_status(uint8_t status);
// What function 59h reports for a critical error: error 13h + its code, with the class,
// action and locus DOS gives it.
ExtendedError describe_critical_error(const CriticalError& error);

// Issues INT 24h and returns what DOS does: the handler's answer, made one that the
// error allows (an ignore not allowed fails; an abort while no program but the shell
// runs fails too, since the shell goes on with its prompt). An abort ends the current
// program there and then. While the handler runs, the critical error flag is set, and
// function 59h reports the error.
CriticalAnswer raise_critical_error(platform::Cpu& cpu, Dos& dos, const CriticalError& error);

// Records an error that is not asked about for 59h; returns its DOS error.
uint16_t report_critical_error(Dos& dos, const CriticalError& error);

// Makes an attempt until it succeeds or the handler's answer ends it: `attempt` returns
// the critical error it met, or nothing. Returns 0 when the attempt succeeded or its
// failure was ignored, kErrorFailOnCritical when the handler failed it (59h then reports
// the device's error).
template <typename Attempt>
uint16_t attempt_with_critical_errors(platform::Cpu& cpu, Dos& dos, Attempt attempt) {
  for (;;) {
    std::optional<CriticalError> error = attempt();
    if (!error) return kDosOk;
    if (!error->ask) return report_critical_error(dos, *error);
    switch (raise_critical_error(cpu, dos, *error)) {
      case CriticalAnswer::kRetry:
        continue;
      case CriticalAnswer::kIgnore:
        return kDosOk;
      default:
        return kErrorFailOnCritical;
    }
  }
}

}  // namespace machine
