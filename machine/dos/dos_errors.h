// DOS error codes, returned in AX with the carry flag set.
#pragma once

#include <cstdint>

namespace machine {

enum DosError : uint16_t {
  kDosOk = 0x00,
  kErrorInvalidFunction = 0x01,
  kErrorFileNotFound = 0x02,
  kErrorPathNotFound = 0x03,
  kErrorTooManyOpenFiles = 0x04,
  kErrorAccessDenied = 0x05,
  kErrorInvalidHandle = 0x06,
  kErrorArenaTrashed = 0x07,
  kErrorInsufficientMemory = 0x08,
  kErrorInvalidBlock = 0x09,
  kErrorBadEnvironment = 0x0A,
  kErrorInvalidFormat = 0x0B,
  kErrorInvalidAccess = 0x0C,
  kErrorInvalidDrive = 0x0F,
  kErrorNoMoreFiles = 0x12,
  kErrorWriteFault = 0x1D,
  kErrorReadFault = 0x1E,
  kErrorFileExists = 0x50,
};

}  // namespace machine
