// INT 21h memory functions 48h, 49h, 4Ah on the memory control block chain, and 58h,
// the allocation strategy and the upper memory link of a PC without upper memory.
#include "machine/dos/dos_call.h"

namespace machine {

namespace {
void report(DosCall& c, const ArenaResult& r) {
  if (r.error == kErrorInsufficientMemory) c.cpu.bx = r.largest;
  c.fail(r.error);
}

constexpr uint8_t kFitMask = 0x03;
constexpr uint8_t kUpperMemoryBits = 0xC0;  // 40h upper memory first, 80h upper only

FitStrategy fit_of(uint8_t strategy) {
  return static_cast<FitStrategy>(strategy & kFitMask);
}

void allocate(DosCall& c) {  // 48h
  ArenaResult r =
      c.dos.arena().allocate(c.cpu.bx, c.dos.current_psp(), fit_of(c.dos.allocation_strategy()));
  if (r.error) return report(c, r);
  c.cpu.ax = r.segment;
  c.succeed();
}

void release(DosCall& c) {  // 49h
  uint16_t error = c.dos.arena().release(c.cpu.es);
  if (error) return c.fail(error);
  c.succeed();
}

void resize(DosCall& c) {  // 4Ah
  ArenaResult r = c.dos.arena().resize(c.cpu.es, c.cpu.bx);
  if (r.error) return report(c, r);
  c.succeed();
}
// 58h. AL=00h get the strategy (AX), 01h set it (BX: 0-2 first, best or last fit, plus
// 40h or 80h to prefer upper memory; with none, conventional memory serves); 02h get the
// upper memory link (AL=00h: not linked), 03h set it (BX=0000h unlinks; there is no
// upper memory to link, so 0001h fails).
void allocation_strategy(DosCall& c) {
  switch (c.cpu.al()) {
    case 0x00:
      c.cpu.ax = c.dos.allocation_strategy();
      return c.succeed();
    case 0x01: {
      const uint16_t wanted = c.cpu.bx;
      const bool valid = wanted <= 0xFF && (wanted & kFitMask) <= 2 &&
                         (wanted & ~(kFitMask | kUpperMemoryBits)) == 0 &&
                         (wanted & kUpperMemoryBits) != kUpperMemoryBits;
      if (!valid) return c.fail(kErrorInvalidFunction);
      c.dos.set_allocation_strategy(static_cast<uint8_t>(wanted));
      return c.succeed();
    }
    case 0x02:
      c.cpu.set_al(0x00);
      return c.succeed();
    case 0x03:
      if (c.cpu.bx != 0) return c.fail(kErrorInvalidFunction);
      return c.succeed();
    default:
      return c.unsupported_subfunction();
  }
}
}  // namespace

void add_memory_functions(DosFunctionTable& t) {
  t[0x48] = allocate;
  t[0x49] = release;
  t[0x4A] = resize;
  t[0x58] = allocation_strategy;
}

}  // namespace machine
