#include "machine/memory.h"

namespace machine {

Memory::Memory() : bytes_(kAddressSpace, 0) {}

void Memory::load(uint32_t address, std::span<const uint8_t> data) {
  for (uint8_t b : data) ram(address++) = b;
}

}  // namespace machine
