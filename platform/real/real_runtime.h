// The few things compiled code needs from a runtime, for programs that have none.
#pragma once

namespace platform::real {

// Stops the processor for good: what a broken invariant leaves when no DOS call is safe
// (inside an interrupt of a resident program).
[[noreturn]] void real_halt();

}  // namespace platform::real
