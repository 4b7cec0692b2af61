/*
 * Sends a byte to the printer through INT 17h and turns the status returned in AH into a DOS
 * critical error, if it shows one.
 */
#include "machine/dos/printer_device.h"

#include "machine/dos/dos.h"
#include "machine/dos/dos_call.h"
#include "machine/dos/dos_critical.h"

namespace machine {

namespace {
constexpr uint8_t kTimeOut = 0x01;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kOutOfPaper = 0x20;

// The device error a printer status means, if any.
std::optional<uint8_t> status_error(uint8_t status) {
  // The order decides when several bits are set: 0x28 reports out of paper, not a write fault.
  if (status & kOutOfPaper) return kCriticalOutOfPaper;
  if (status & kTimeOut) return kCriticalNotReady;
  if (status & kIoError) return kCriticalWriteFault;
  return std::nullopt;
}
}  // namespace

uint16_t print_character(platform::Cpu& cpu, Dos& dos, uint8_t ch, uint16_t printer) {
  return attempt_with_critical_errors(cpu, dos, [&]() -> std::optional<CriticalError> {
    // Built inside the lambda, so each run starts from fresh registers.
    platform::Registers r;
    r.ax = ch;  // AH=00h print
    r.dx = printer;
    auto error = status_error(call_interrupt(cpu, 0x17, r).ah());
    if (!error) return std::nullopt;
    return CriticalError{true, DosDevice::kPrinter, *error};
  });
}

}  // namespace machine
