/*
 * Looks up the class, suggested action and locus that belong to a DOS error code. The answers sit
 * in one constant table with a row per known code, which describe_error scans from the top. A code
 * without a row still gets a usable answer, so callers have no failure to handle. Nothing here
 * changes at run time, and the result is a copy.
 */
#include "machine/dos/dos_errors.h"

#include <array>

namespace machine {

namespace {
// These numbers reach programs in BH, so they are fixed by DOS and cannot be renumbered.
enum ErrorClass : uint8_t {
  kClassOutOfResource = 0x01,
  kClassAuthorization = 0x03,
  kClassHardware = 0x05,
  kClassApplication = 0x07,
  kClassNotFound = 0x08,
  kClassBadFormat = 0x09,
  kClassMedia = 0x0B,
  kClassExists = 0x0C,
  kClassUnknown = 0x0D,
};

enum ErrorAction : uint8_t {
  kActionRetry = 0x01,
  kActionUser = 0x03,  // ask the user to correct the input
  kActionAbort = 0x04,
  kActionImmediateAbort = 0x05,
  kActionIntervention = 0x07,  // retry once the user has done something (a disk, a tab)
};

// Each row follows ExtendedError's field order: code, class, action, locus. The last three are
// plain bytes, so swapped values would still compile. The array size must match the row count,
// since missing rows would be filled with code 0.
constexpr std::array<ExtendedError, 26> kErrors = {{
    {kErrorInvalidFunction, kClassApplication, kActionAbort, kLocusUnknown},
    {kErrorFileNotFound, kClassNotFound, kActionUser, kLocusBlockDevice},
    {kErrorPathNotFound, kClassNotFound, kActionUser, kLocusBlockDevice},
    {kErrorTooManyOpenFiles, kClassOutOfResource, kActionAbort, kLocusUnknown},
    {kErrorAccessDenied, kClassAuthorization, kActionUser, kLocusUnknown},
    {kErrorInvalidHandle, kClassApplication, kActionAbort, kLocusUnknown},
    {kErrorArenaTrashed, kClassApplication, kActionImmediateAbort, kLocusMemory},
    {kErrorInsufficientMemory, kClassOutOfResource, kActionAbort, kLocusMemory},
    {kErrorInvalidBlock, kClassApplication, kActionAbort, kLocusMemory},
    {kErrorBadEnvironment, kClassApplication, kActionAbort, kLocusMemory},
    {kErrorInvalidFormat, kClassBadFormat, kActionUser, kLocusUnknown},
    {kErrorInvalidAccess, kClassApplication, kActionAbort, kLocusUnknown},
    {kErrorInvalidData, kClassBadFormat, kActionAbort, kLocusUnknown},
    {kErrorInvalidDrive, kClassNotFound, kActionUser, kLocusBlockDevice},
    {kErrorNoMoreFiles, kClassNotFound, kActionUser, kLocusBlockDevice},
    {kErrorWriteProtect, kClassMedia, kActionIntervention, kLocusBlockDevice},
    {kErrorNotReady, kClassHardware, kActionIntervention, kLocusSerialDevice},
    {kErrorDataError, kClassMedia, kActionAbort, kLocusBlockDevice},
    {kErrorSeek, kClassMedia, kActionRetry, kLocusBlockDevice},
    {kErrorSectorNotFound, kClassMedia, kActionAbort, kLocusBlockDevice},
    {kErrorPrinterOutOfPaper, kClassHardware, kActionRetry, kLocusSerialDevice},
    {kErrorWriteFault, kClassMedia, kActionAbort, kLocusBlockDevice},
    {kErrorReadFault, kClassMedia, kActionAbort, kLocusBlockDevice},
    {kErrorGeneralFailure, kClassUnknown, kActionAbort, kLocusUnknown},
    {kErrorFileExists, kClassExists, kActionUser, kLocusBlockDevice},
    {kErrorFailOnCritical, kClassUnknown, kActionAbort, kLocusUnknown},
}};
}  // namespace

// For example, 0x02 gives class 08h, action 03h and locus 2.
ExtendedError describe_error(uint16_t code) {
  for (const ExtendedError& e : kErrors) {
    if (e.code == code) return e;
  }
  // The code itself is kept: 0x60 comes back as 0x60 with class 0Dh, action 04h and locus 1.
  return {code, kClassUnknown, kActionAbort, kLocusUnknown};
}

}  // namespace machine
