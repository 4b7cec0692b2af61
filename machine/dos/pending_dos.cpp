/*
 * Gives the DOS entry points and INT 13h their bodies: a call either passes its own name to
 * pending_service or, like boot and the idle and multiplex interrupts, returns at once with
 * registers untouched.
 */
#include "machine/bios/bios.h"
#include "machine/dos/dos.h"
#include "machine/machine.h"
#include "machine/pending.h"

namespace machine {

void disk_service(platform::Cpu&) { pending_service("INT 13h"); }

Dos::Dos(Machine& machine) : machine_(machine) {}
Dos::~Dos() = default;
void Dos::boot() {}
void Dos::run_shell() { pending_service("the shell"); }
void dos_terminate_interrupt(platform::Cpu&) { pending_service("INT 20h"); }
void dos_service(platform::Cpu&) { pending_service("INT 21h"); }
void dos_idle_interrupt(platform::Cpu&) {}
void fast_console_interrupt(platform::Cpu&) { pending_service("INT 29h"); }
void multiplex_interrupt(platform::Cpu&) {}

}  // namespace machine
