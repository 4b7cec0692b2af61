/*
 * Puts a routine in front of the DOS critical-error handler for the time of a save and takes it
 * out again. The saved handler address and the phase byte lie at fixed offsets in the program's
 * segment, where the interrupt routine finds them through CS. start_save_guard must come before
 * end_save_guard, which restores whatever address is stored there.
 */
#include "config/save_guard.h"

#include "config/program_layout.h"
#include "platform/interrupt_call.h"

namespace config {

namespace {
constexpr uint8_t kDos = 0x21;
constexpr uint8_t kCriticalErrorVector = 0x24;
constexpr uint8_t kIgnore = 0;
constexpr uint8_t kAbort = 2;
constexpr uint8_t kFail = 3;
}  // namespace

void start_save_guard(platform::Cpu& cpu) {
  const platform::Registers previous =
      platform::call_interrupt(cpu, kDos, {.ax = 0x3500 | kCriticalErrorVector});
  cpu.write_far(cpu.cs, kPreviousCriticalHandler, {previous.es, previous.bx});
  set_save_guard_phase(cpu, GuardPhase::kWriting);
  // The vector is changed last: from here on the guard may run, and it needs both the saved
  // handler and the phase.
  platform::call_interrupt(
      cpu, kDos, {.ax = 0x2500 | kCriticalErrorVector, .dx = kCriticalGuardStub, .ds = cpu.cs});
}

void set_save_guard_phase(platform::Cpu& cpu, GuardPhase phase) {
  cpu.write8(cpu.cs, kCriticalGuardPhase, static_cast<uint8_t>(phase));
}

void end_save_guard(platform::Cpu& cpu) {
  const platform::FarPtr previous = cpu.read_far(cpu.cs, kPreviousCriticalHandler);
  platform::call_interrupt(
      cpu, kDos,
      {.ax = 0x2500 | kCriticalErrorVector, .dx = previous.offset, .ds = previous.segment});
}

void critical_error_guard(platform::Cpu& cpu) {
  const auto phase = static_cast<GuardPhase>(cpu.read8(cpu.cs, kCriticalGuardPhase));
  cpu.call_interrupt_handler(cpu.read_far(cpu.cs, kPreviousCriticalHandler));
  const uint8_t answer = cpu.al();
  // Retry and Fail pass unchanged. Ignore (0) stays 0 while writing but becomes 3 while reading
  // back.
  if (answer == kAbort || (answer == kIgnore && phase == GuardPhase::kReadingBack)) {
    cpu.set_al(kFail);
  }
}

}  // namespace config
