// The engine divides a 32-bit IDIV's 64-bit dividend with the host's own 64-bit division,
// so 8000000000000000h / FFFFFFFFh (a quotient too big for EAX) traps in the host
// (SIGFPE) where it computes a quotient it would then find too big for EAX and answer
// with the guest's divide error. While guest code runs, that trap is caught: the host's
// division is given a quotient too big for EAX, and the engine raises the divide error
// itself. Any other SIGFPE keeps its usual ending.
#pragma once

namespace machine {

// Installs the handler (once per process).
void install_divide_trap();

// Marks the time the engine runs guest code on this thread.
class DivideTrapScope {
 public:
  DivideTrapScope();
  ~DivideTrapScope();
  DivideTrapScope(const DivideTrapScope&) = delete;
  DivideTrapScope& operator=(const DivideTrapScope&) = delete;
};

}  // namespace machine
