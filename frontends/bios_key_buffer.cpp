/*
 * Counts the free places in the BIOS key ring from its four pointers, falling back to 1 when they
 * do not fit together.
 */
#include "frontends/bios_key_buffer.h"

#include "common/bios_data_area.h"

namespace frontends {

std::size_t room_in_bios_buffer(const machine::Memory& memory) {
  auto field = [&memory](uint16_t offset) { return memory.peek16(common::kBdaLinear + offset); };
  const uint16_t start = field(BDA_OFFSET(keyboard_buffer_start));
  const uint16_t end = field(BDA_OFFSET(keyboard_buffer_end));
  const uint16_t head = field(BDA_OFFSET(keyboard_head));
  const uint16_t tail = field(BDA_OFFSET(keyboard_tail));
  auto inside = [&](uint16_t p) { return p >= start && p < end && (p - start) % 2 == 0; };
  if (start >= end || (end - start) % 2 != 0 || end - start < 4 || !inside(head) || !inside(tail)) {
    return 1;
  }
  const std::size_t size = end - start;
  // Adding `size` covers a tail wrapped below the head.
  const std::size_t used = (tail + size - head) % size;
  // One word stays free, since head equal to tail means empty: 32 bytes with 4 used leave 13.
  return (size - used) / 2 - 1;
}

}  // namespace frontends
