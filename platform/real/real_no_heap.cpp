// A resident program allocates nothing: the deleting destructors the compiler emits for
// classes with virtual destructors name operator delete, and it can never run.
#include <cstddef>

#include "platform/real/real_runtime.h"

void operator delete(void*) noexcept {
  platform::real::real_halt();
}
void operator delete(void*, std::size_t) noexcept {
  platform::real::real_halt();
}
