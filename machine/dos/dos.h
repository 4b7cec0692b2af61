// DOS: the kernel's state that lives on the host side (open files, current process,
// disk transfer address, console line), the boot of the kernel and the start of the
// shell. Everything a program can see (memory control blocks, PSPs, environments, the
// list of lists) lives in simulated memory.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos/dos_errors.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/file_table.h"
#include "machine/dos/host_drive.h"
#include "machine/dos/memory_arena.h"
#include "platform/cpu.h"

namespace machine {

class Machine;

// The console device's state between calls.
struct ConsoleState {
  uint8_t column = 0;                   // where DOS believes the cursor is, for tabs
  std::optional<uint8_t> pending_scan;  // second half of an extended key
  std::deque<uint8_t> line;             // the rest of a line read from CON through a handle
};

// A program that runs (the shell, and each child started by exec), innermost last.
struct RunningProgram {
  uint16_t psp = 0;
  uint16_t parent = 0;
  platform::FarPtr parent_dta;
};

// A program that 4B01h loaded and its caller (a debugger) starts and runs itself: it
// ends when it terminates as the current program.
struct LoadedProgram {
  uint16_t psp = 0;
  uint16_t parent = 0;
  platform::FarPtr parent_dta;
};

class Dos {
 public:
  explicit Dos(Machine& machine);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Lays out the kernel's memory: its data segment, the memory control block chain, the
  // kernel's own PSP with the standard handles, vectors 20h-2Fh.
  void boot();
  // Creates the shell's process and runs it until it exits.
  void run_shell();
  // Forgets every process and open file, as a restart of the machine does; the drive
  // and what it was told (its faults, the space it reports) stay.
  void reset();

  Machine& machine() { return machine_; }
  // Segment of the first memory control block (also at list-of-lists - 2).
  uint16_t first_mcb() const { return kFirstMcbSegment; }
  MemoryArena arena();
  // DOS's own PSP, the current one while no program runs, holding the standard handles.
  uint16_t kernel_psp() const { return kernel_psp_; }
  uint16_t current_psp() const { return current_psp_; }
  // The shell's PSP once it runs (0 before): the program a Ctrl-C does not end.
  uint16_t shell_psp() const { return shell_psp_; }
  // Whether the program of this PSP is a shell: the first one, or COMMAND.COM started as
  // a program. A shell handles Ctrl-C itself rather than being ended by it.
  bool runs_shell(uint16_t psp) const;
  void set_current_psp(uint16_t psp) { current_psp_ = psp; }
  uint16_t sector_buffer_segment() const { return sector_buffer_; }
  platform::FarPtr dta() const { return dta_; }
  void set_dta(platform::FarPtr dta) { dta_ = dta; }
  // Exit code (AL) and how the program ended (AH: 0 normal, 3 resident), for AH=4Dh.
  uint16_t exit_status() const { return exit_status_; }
  void set_exit_status(uint16_t status) { exit_status_ = status; }
  // The allocation strategy of function 58h, as a program set it: the fit in bits 0-1,
  // and the upper memory bits (40h, 80h) that change nothing on a PC without any.
  uint8_t allocation_strategy() const { return allocation_strategy_; }
  void set_allocation_strategy(uint8_t strategy) { allocation_strategy_ = strategy; }
  // The verify flag of 2Eh and 54h (VERIFY ON/OFF).
  bool verify() const { return verify_; }
  void set_verify(bool on) { verify_ = on; }
  bool break_checking() const { return break_checking_; }
  void set_break_checking(bool on) { break_checking_ = on; }
  // What function 59h reports: the last error a DOS function returned. A function that
  // failed because the critical error handler answered "fail" reports the device's own
  // error, as DOS does.
  const ExtendedError& last_error() const { return last_error_; }
  void set_last_error(const ExtendedError& e) {
    last_error_ = e.code == kErrorFailOnCritical ? critical_error_ : e;
  }
  // The critical error INT 24h is told of; 59h reports it from then on.
  void set_critical_error(const ExtendedError& e) { last_error_ = critical_error_ = e; }

  // Behaviour DOS offers that this machine does not model, each kind once, in the order
  // first met ("INT 21h AH=5Fh").
  void note_unmodelled(const std::string& kind);
  const std::vector<std::string>& unmodelled() const { return unmodelled_; }

  FileTable& files() { return files_; }
  HostDrive& drive() { return drive_; }
  ConsoleState& console() { return console_; }
  std::vector<FcbName>& current_directory() { return current_directory_; }
  std::vector<RunningProgram>& running() { return running_; }
  std::vector<LoadedProgram>& loaded() { return loaded_; }

  // A directory that find first has searched: a small number kept in the DTA names it,
  // and find next walks the listing its latest find first took.
  struct SearchedDirectory {
    std::filesystem::path host;
    std::shared_ptr<const DirectoryListing> listing;
  };
  uint16_t search_directory_id(const std::filesystem::path& host_dir);
  SearchedDirectory* search_directory(uint16_t id);

  // Closes a system file table slot's reference, stamping a written file's time.
  void release_file(int slot);
  // A name for 5Ah's next temporary file: eight hex digits, different on every call.
  std::string unique_file_name();
  // Closes what a program opened through FCBs (it ended, or never closed them).
  void release_fcb_files(uint16_t psp);
  // The DOS date and time of now, packed as in a directory entry (time low word).
  uint32_t packed_now() const;

 private:
  Machine& machine_;
  FileTable files_;
  HostDrive drive_;
  ConsoleState console_;
  std::vector<FcbName> current_directory_;
  std::vector<RunningProgram> running_;
  std::vector<LoadedProgram> loaded_;
  std::vector<SearchedDirectory> search_directories_;
  uint16_t kernel_psp_ = 0;
  uint16_t current_psp_ = 0;
  uint16_t shell_psp_ = 0;
  uint16_t sector_buffer_ = 0;
  platform::FarPtr dta_;
  uint16_t exit_status_ = 0;
  uint32_t unique_names_ = 0;
  bool break_checking_ = false;
  bool verify_ = false;
  uint8_t allocation_strategy_ = 0;
  ExtendedError last_error_;
  ExtendedError critical_error_ = describe_error(kErrorFailOnCritical);
  std::vector<std::string> unmodelled_;
};

// The upper case of a character in the machine's code page, as DOS's case map gives it.
uint8_t upper_case(uint8_t code);

// INT 20h, 21h, 28h, 29h, 2Fh; the case-map routine of the country information (a far
// call: AL in, AL out); DOS's own handlers of Ctrl-C (INT 23h) and critical errors
// (INT 24h), there until a program installs its own.
void dos_terminate_interrupt(platform::Cpu& cpu);
void dos_keep_resident_interrupt(platform::Cpu& cpu);  // INT 27h
void dos_service(platform::Cpu& cpu);
void dos_idle_interrupt(platform::Cpu& cpu);
void fast_console_interrupt(platform::Cpu& cpu);
void multiplex_interrupt(platform::Cpu& cpu);
void case_map_routine(platform::Cpu& cpu);
void default_ctrl_break(platform::Cpu& cpu);
void default_divide_overflow(platform::Cpu& cpu);
void default_critical_error(platform::Cpu& cpu);

}  // namespace machine
