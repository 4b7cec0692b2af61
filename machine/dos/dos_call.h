// One INT 21h call as the function routines see it, the dispatch table they fill, and
// the helpers they share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/dos/dos.h"
#include "machine/dos/dos_errors.h"
#include "machine/machine_cpu.h"
#include "platform/cpu.h"

namespace machine {

class Machine;

struct DosCall {
  platform::Cpu& cpu;
  Dos& dos;
  Machine& machine;
  // A write-protected disk refused a change of a directory: once the function has
  // returned, DOS asks the critical error handler and makes the call again or fails it.
  bool write_protected = false;
  bool old_style = false;  // the function fails with AL=FFh rather than carry

  void fail(uint16_t error) {
    cpu.ax = error;
    cpu.set_carry(true);
    dos.set_last_error(describe_error(error));
    write_protected = error == kErrorWriteProtect;
    old_style = false;
  }
  // A failure the disk reported that has had its answer (the critical error handler's,
  // or none asked for): never taken to the handler again.
  void fail_after_disk_error(uint16_t error) {
    fail(error);
    write_protected = false;
  }
  // An old-style function's failure: AL=FFh, the reason kept for function 59h.
  void fail_old_style(uint16_t error) {
    cpu.set_al(0xFF);
    dos.set_last_error(describe_error(error));
    write_protected = error == kErrorWriteProtect;
    old_style = true;
  }
  void succeed() {
    cpu.set_carry(false);
    write_protected = false;
  }
  // The function in AH (or its subfunction in AL) is not one this DOS offers: the answer
  // DOS gives for it, and a note in the machine's log of what it does not model.
  void unsupported();
  void unsupported_subfunction();
};

using DosFunction = void (*)(DosCall&);
using DosFunctionTable = std::array<DosFunction, 256>;

// Each file of functions adds its own to the table, by function number.
void add_console_functions(DosFunctionTable& table);
void add_system_functions(DosFunctionTable& table);
void add_time_functions(DosFunctionTable& table);
void add_memory_functions(DosFunctionTable& table);
void add_process_functions(DosFunctionTable& table);
void add_exec_function(DosFunctionTable& table);
void add_new_psp_functions(DosFunctionTable& table);
void add_file_functions(DosFunctionTable& table);
void add_search_functions(DosFunctionTable& table);
void add_country_functions(DosFunctionTable& table);
void add_directory_functions(DosFunctionTable& table);
void add_file_entry_functions(DosFunctionTable& table);
void add_fcb_functions(DosFunctionTable& table);
void add_fcb_directory_functions(DosFunctionTable& table);
void add_parse_function(DosFunctionTable& table);
void add_ioctl_function(DosFunctionTable& table);
void add_disk_state_functions(DosFunctionTable& table);
void add_handle_count_function(DosFunctionTable& table);

// A NUL-terminated string of the caller's, at most `limit` characters.
std::string read_asciz(platform::Cpu& cpu, platform::FarPtr at, std::size_t limit = 128);
// The longest path string DOS takes, without its NUL.
inline constexpr std::size_t kMaxDosPathLength = 127;
// Resolves a program's ASCIZ path from the current directory. A string longer than DOS
// takes is refused whole as "path not found" rather than cut.
ResolvedPath resolve_caller_path(DosCall& call, platform::FarPtr at, bool wildcards = false);
// Issues INT `vector` with `in`'s general and segment registers, on the caller's stack
// with the caller's interrupt flag; the caller's own registers stay as they are.
// Inline: DOS issues one for every character it prints, and a caller's registers built
// just before are then taken straight, not reloaded from memory wider than stored.
inline platform::Registers call_interrupt(platform::Cpu& cpu, uint8_t vector,
                                          const platform::Registers& in) {
  MachineCpu call(machine_cpu(cpu));
  call.continuation() = {};
  call.ax = in.ax;
  call.bx = in.bx;
  call.cx = in.cx;
  call.dx = in.dx;
  call.si = in.si;
  call.di = in.di;
  call.bp = in.bp;
  call.ds = in.ds;
  call.es = in.es;
  call.interrupt(vector);
  return call;
}

}  // namespace machine
