// DOS: the kernel's state that lives on the host side (open files, current process,
// disk transfer address, console line), the boot of the kernel and the start of the
// shell. Everything a program can see (memory control blocks, PSPs, environments, the
// list of lists) lives in simulated memory.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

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

  Machine& machine() { return machine_; }
  // Segment of the first memory control block (also at list-of-lists - 2).
  uint16_t first_mcb() const { return kFirstMcbSegment; }
  MemoryArena arena();
  // DOS's own PSP, the current one while no program runs, holding the standard handles.
  uint16_t kernel_psp() const { return kernel_psp_; }
  uint16_t current_psp() const { return current_psp_; }
  void set_current_psp(uint16_t psp) { current_psp_ = psp; }
  uint16_t sector_buffer_segment() const { return sector_buffer_; }
  platform::FarPtr dta() const { return dta_; }
  void set_dta(platform::FarPtr dta) { dta_ = dta; }
  // Exit code (AL) and how the program ended (AH: 0 normal, 3 resident), for AH=4Dh.
  uint16_t exit_status() const { return exit_status_; }
  void set_exit_status(uint16_t status) { exit_status_ = status; }
  bool break_checking() const { return break_checking_; }
  void set_break_checking(bool on) { break_checking_ = on; }

  FileTable& files() { return files_; }
  HostDrive& drive() { return drive_; }
  ConsoleState& console() { return console_; }
  std::vector<FcbName>& current_directory() { return current_directory_; }
  std::vector<RunningProgram>& running() { return running_; }

  // Directories that find first has searched get small numbers kept in the DTA.
  uint16_t search_directory_id(const std::filesystem::path& host_dir);
  const std::filesystem::path* search_directory(uint16_t id) const;

  // Closes a system file table slot's reference, stamping a written file's time.
  void release_file(int slot);
  // The DOS date and time of now, packed as in a directory entry (time low word).
  uint32_t packed_now() const;

 private:
  Machine& machine_;
  FileTable files_;
  HostDrive drive_;
  ConsoleState console_;
  std::vector<FcbName> current_directory_;
  std::vector<RunningProgram> running_;
  std::vector<std::filesystem::path> search_directories_;
  uint16_t kernel_psp_ = 0;
  uint16_t current_psp_ = 0;
  uint16_t sector_buffer_ = 0;
  platform::FarPtr dta_;
  uint16_t exit_status_ = 0;
  bool break_checking_ = false;
};

// INT 20h, 21h, 28h, 29h, 2Fh.
void dos_terminate_interrupt(platform::Cpu& cpu);
void dos_service(platform::Cpu& cpu);
void dos_idle_interrupt(platform::Cpu& cpu);
void fast_console_interrupt(platform::Cpu& cpu);
void multiplex_interrupt(platform::Cpu& cpu);

}  // namespace machine
