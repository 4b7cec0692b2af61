// INT 21h functions about the state of the disk rather than its files: 0Dh disk reset,
// 2Eh and 54h the verify flag, 68h (and 6Ah, its other number) commit a file. Every
// write reaches the host file as it is made, so a reset or a commit has nothing left to
// flush; verifying writes changes nothing a program can see.
#include "machine/dos/dos_call.h"
#include "machine/dos/psp.h"

namespace machine {

namespace {
void disk_reset(DosCall& /*c*/) {}  // 0Dh

void set_verify(DosCall& c) {  // 2Eh: AL=00h off, 01h on
  c.dos.set_verify(c.cpu.al() != 0);
}

void get_verify(DosCall& c) {  // 54h
  c.cpu.set_al(c.dos.verify() ? 1 : 0);
}

void commit_file(DosCall& c) {  // 68h, 6Ah
  if (!handle_slot(c.dos, c.dos.current_psp(), c.cpu.bx)) return c.fail(kErrorInvalidHandle);
  c.succeed();
}
}  // namespace

void add_disk_state_functions(DosFunctionTable& t) {
  t[0x0D] = disk_reset;
  t[0x2E] = set_verify;
  t[0x54] = get_verify;
  t[0x68] = commit_file;
  t[0x6A] = commit_file;
}

}  // namespace machine
