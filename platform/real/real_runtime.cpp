// The C library functions compiled code calls on its own (copies, fills, compares), the
// pure-virtual trap, and the way out of a broken state.
#include "platform/real/real_runtime.h"

#include <cstddef>
#include <cstdint>

namespace platform::real {

void real_halt() {
  for (;;) asm volatile("cli\n\thlt");
}

}  // namespace platform::real

// Compiled with -fno-builtin so that these loops stay loops, not calls to themselves.
extern "C" {

void* memcpy(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  while (n-- != 0) *d++ = *s++;
  return to;
}

void* memmove(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (d < s) {
    while (n-- != 0) *d++ = *s++;
  } else {
    while (n-- != 0) d[n] = s[n];
  }
  return to;
}

void* memset(void* to, int value, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  while (n-- != 0) *d++ = static_cast<unsigned char>(value);
  return to;
}

int memcmp(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; n != 0; --n, ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* from, int value, size_t n) {
  const auto* s = static_cast<const unsigned char*>(from);
  for (; n != 0; --n, ++s) {
    if (*s == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(s);
  }
  return nullptr;
}

size_t strlen(const char* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

int abs(int value) {
  return value < 0 ? -value : value;
}

void __cxa_pure_virtual() {
  platform::real::real_halt();
}

}  // extern "C"
