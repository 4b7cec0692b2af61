// The few things compiled code needs from a runtime, for programs that have none.
#pragma once

namespace platform::real {

// Stops the processor for good: what a broken invariant leaves when no DOS call is safe
// (inside an interrupt of a resident program).
[[noreturn]] void real_halt();

// Prints a "$"-ended message through DOS and ends the program with `exit_code`: for a
// program that runs in the foreground.
[[noreturn]] void real_fail(const char* message, unsigned char exit_code);

}  // namespace platform::real
