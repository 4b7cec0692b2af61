// The x86 processor that runs guest code: libx86emu's real-mode interpreter, with every
// memory and port access routed through the machine's Memory and IoBus.
//
// The interpreter is C and not re-entrant. Its callbacks only reach memory and devices;
// anything else (a routine stub, HLT, a fault) ends the run and is reported to the caller,
// which acts on it outside the interpreter and may then start a fresh run.
#pragma once

#include <cstdint>
#include <exception>

#include "machine/io_bus.h"
#include "machine/memory.h"

struct x86emu_s;

namespace machine {

class MachineCpu;

enum class GuestStopKind {
  kSliceEnd,        // the instruction budget is spent
  kStub,            // CS:IP is at a routine stub (FE 38 ...)
  kHalt,            // HLT executed; CS:IP is after it
  kInvalidOpcode,   // CS:IP is at an instruction the processor does not know
  kIntoNothing,     // control ran into empty memory; CS:IP is where the emptiness begins
  kDivideOverflow,  // a quotient too big for its register; CS:IP is at the division
  kTooLong,         // an instruction of more than 15 bytes; CS:IP is at its first byte
};

struct GuestStop {
  GuestStopKind kind = GuestStopKind::kSliceEnd;
  uint64_t instructions = 0;
};

class GuestProcessor {
 public:
  GuestProcessor(Memory& memory, IoBus& io);
  ~GuestProcessor();
  GuestProcessor(const GuestProcessor&) = delete;
  GuestProcessor& operator=(const GuestProcessor&) = delete;

  // Runs guest code from cpu.CS:IP for at most `max_instructions` instructions. The
  // registers are taken from `cpu` and put back into it; `clock` advances by the time
  // the instructions took and is current whenever a device is reached.
  GuestStop run(MachineCpu& cpu, uint64_t max_instructions, uint64_t& clock);

  // Instructions executed since the processor was made.
  uint64_t instructions_executed() const;

 private:
  static unsigned memory_access(x86emu_s* emu, uint32_t address, uint32_t* value, unsigned type);
  static int interrupt(x86emu_s* emu, uint8_t vector, unsigned type);
  unsigned access(uint32_t address, uint32_t* value, unsigned type);
  int on_interrupt(uint8_t vector, unsigned type);
  void note_fetch(uint32_t address, uint32_t value, unsigned bytes);
  void sync_clock();
  void stop_with(GuestStopKind kind);

  Memory& memory_;
  IoBus& io_;
  x86emu_s* emu_;

  // State of the run in progress.
  uint64_t* clock_ = nullptr;
  uint64_t run_start_clock_ = 0;
  uint64_t run_start_count_ = 0;
  uint64_t extra_clocks_ = 0;
  GuestStopKind stop_ = GuestStopKind::kSliceEnd;
  std::exception_ptr error_;
  uint32_t zero_run_bytes_ = 0;  // instruction bytes of 00h fetched in a row
  uint32_t zero_run_start_ = 0;
  bool too_long_ = false;  // the instruction being decoded passed 15 bytes
};

}  // namespace machine
