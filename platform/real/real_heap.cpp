// The heap of a foreground program built for DOS: the rest of its one 64 KB segment,
// which DOS gives it by growing the program's memory block (INT 21h AH=4Ah) when the
// first allocation is made. First fit over blocks headed by their size; a freed block
// merges with the free blocks behind it when the next search walks over them.
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/real/real_frame.h"
#include "platform/real/real_runtime.h"

extern "C" const char real_heap_begin[];

namespace {
constexpr uint32_t kSegmentBytes = 0x10000;
constexpr uint16_t kPspParagraphs = 0x10;
constexpr uint16_t kUsedBit = 1;

uint16_t heap_begin = 0;
uint16_t heap_end = 0;

uint16_t& header_at(uint16_t at) {
  return *reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(at));
}

// Grows the program's block to its whole segment, or as far as DOS can.
void open_heap() {
  uint16_t paragraphs = kSegmentBytes / 16 + kPspParagraphs;
  uint16_t flags;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tint $0x21\n\tpushfw\n\tpopw %w1\n\tpopw %%es"
               : "+b"(paragraphs), "=r"(flags)
               : "a"(uint16_t{0x4A00}), "r"(real_psp_segment)
               : "memory", "cc");
  uint32_t end = kSegmentBytes - 16;
  if ((flags & 1) != 0) {
    // DOS told the most it has: take that.
    asm volatile("pushw %%es\n\tmovw %w2, %%es\n\tint $0x21\n\tpopw %%es"
                 : "+b"(paragraphs)
                 : "a"(uint16_t{0x4A00}), "r"(real_psp_segment)
                 : "memory", "cc");
    const uint32_t own = (uint32_t{paragraphs} - kPspParagraphs) * 16;
    if (own < end) end = own;
  }
  heap_begin = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(real_heap_begin) + 1) & ~1U);
  heap_end = static_cast<uint16_t>(end & ~1U);
  if (heap_end <= heap_begin + 2) {
    heap_end = heap_begin;
    return;
  }
  header_at(heap_begin) = static_cast<uint16_t>(heap_end - heap_begin);
}

void* allocate(std::size_t bytes) {
  if (heap_begin == 0) open_heap();
  if (bytes > 0xFFF0) return nullptr;
  const auto wanted = static_cast<uint16_t>((bytes + 2 + 1) & ~1U);
  for (uint16_t at = heap_begin; at < heap_end;) {
    uint16_t& size = header_at(at);
    if ((size & kUsedBit) == 0) {
      // Merge the free blocks that follow into this one.
      for (uint16_t next = static_cast<uint16_t>(at + size);
           next < heap_end && (header_at(next) & kUsedBit) == 0;
           next = static_cast<uint16_t>(at + size)) {
        size = static_cast<uint16_t>(size + header_at(next));
      }
      if (size >= wanted) {
        if (size - wanted >= 4) {
          header_at(static_cast<uint16_t>(at + wanted)) = static_cast<uint16_t>(size - wanted);
          size = wanted;
        }
        size |= kUsedBit;
        return reinterpret_cast<void*>(static_cast<uintptr_t>(at + 2));
      }
    }
    at = static_cast<uint16_t>(at + (size & ~kUsedBit));
  }
  return nullptr;
}

void release(void* p) {
  if (p == nullptr) return;
  header_at(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p) - 2)) &= ~kUsedBit;
}

[[noreturn]] void out_of_memory() {
  platform::real::real_fail("Not enough memory\r\n$", 8);
}
}  // namespace

void* operator new(std::size_t bytes) {
  void* p = allocate(bytes);
  if (p == nullptr) out_of_memory();
  return p;
}
void* operator new[](std::size_t bytes) {
  return operator new(bytes);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}

// What the standard library raises has nowhere to go without exceptions: the program
// ends with a message.
namespace std {
void __throw_bad_alloc() {
  out_of_memory();
}
void __throw_length_error(const char*) {
  platform::real::real_fail("Internal error: string too long\r\n$", 255);
}
void __throw_logic_error(const char*) {
  platform::real::real_fail("Internal error\r\n$", 255);
}
void __throw_out_of_range_fmt(const char*, ...) {
  platform::real::real_fail("Internal error: index out of range\r\n$", 255);
}
}  // namespace std
