/*
 * Formats the low 16 bits of values as four upper-case hex digits, so far_text(0x1234, 5) gives
 * 1234:0005.
 */
#include "machine/fault.h"

#include <cstdio>

namespace machine {

std::string hex4(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value & 0xFFFF));
  return buf;
}

std::string far_text(uint16_t seg, uint16_t off) {
  return hex4(seg) + ":" + hex4(off);
}

}  // namespace machine
