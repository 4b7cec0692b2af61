// DOS error codes, returned in AX with the carry flag set, and the extended error
// information (class, suggested action, locus) that function 59h reports for them.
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
  kErrorInvalidData = 0x0D,
  kErrorInvalidDrive = 0x0F,
  kErrorCurrentDirectory = 0x10,
  kErrorNoMoreFiles = 0x12,
  kErrorWriteProtect = 0x13,
  kErrorNotReady = 0x15,
  kErrorDataError = 0x17,
  kErrorSeek = 0x19,
  kErrorSectorNotFound = 0x1B,
  kErrorPrinterOutOfPaper = 0x1C,
  kErrorWriteFault = 0x1D,
  kErrorReadFault = 0x1E,
  kErrorGeneralFailure = 0x1F,
  kErrorFileExists = 0x50,
  kErrorFailOnCritical = 0x53,
};

// Where an error happened, as function 59h reports it in CH.
enum ErrorLocus : uint8_t {
  kLocusUnknown = 1,
  kLocusBlockDevice = 2,
  kLocusSerialDevice = 4,
  kLocusMemory = 5,
};

struct ExtendedError {
  uint16_t code = kDosOk;
  uint8_t error_class = 0;  // BH
  uint8_t action = 0;       // BL
  uint8_t locus = 0;        // CH
};

// The class, action and locus DOS gives with an error code.
ExtendedError describe_error(uint16_t code);

}  // namespace machine
