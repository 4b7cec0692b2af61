// INT 21h memory functions 48h, 49h, 4Ah on the memory control block chain.
#include "machine/dos/dos_call.h"

namespace machine {

namespace {
void report(DosCall& c, const ArenaResult& r) {
  if (r.error == kErrorInsufficientMemory) c.cpu.bx = r.largest;
  c.fail(r.error);
}

void allocate(DosCall& c) {  // 48h
  ArenaResult r = c.dos.arena().allocate(c.cpu.bx, c.dos.current_psp());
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
}  // namespace

void add_memory_functions(DosFunctionTable& t) {
  t[0x48] = allocate;
  t[0x49] = release;
  t[0x4A] = resize;
}

}  // namespace machine
