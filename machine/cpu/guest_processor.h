// The x86 processor that runs guest code: a 486 with its coprocessor in real mode (the
// Unicorn engine, QEMU's processor with its translation cache), over the machine's
// registers, Memory and IoBus.
//
// RAM and ROM are the machine's own bytes mapped into the engine; the video window goes
// through the adapter, ports through the IoBus. A run reports why it stopped and what it
// counted; the machine turns the counts into virtual time. The engine's callbacks reach
// memory and devices only: anything else (a routine stub, an INT, HLT, a fault) ends the
// run and is acted on by the caller, which may then start a fresh run. No C++ exception
// crosses the engine's C frames.
#pragma once

#include <cstdint>
#include <memory>

#include "machine/io_bus.h"
#include "machine/memory.h"

namespace machine {

class MachineCpu;

enum class GuestStopKind {
  kSliceEnd,       // the instruction budget is spent, or the run was cut short
  kStub,           // CS:IP is at a routine stub (FE 38 ...)
  kHalt,           // HLT executed; CS:IP is after it
  kInterrupt,      // INT n or a processor exception: `vector`, CS:IP is the return address
  kInvalidOpcode,  // CS:IP is at an instruction the processor does not know (not a stub)
  kIntoNothing,    // control ran into empty memory; CS:IP is where the emptiness begins
  kTooLong,        // an instruction of more than 15 bytes; CS:IP is at its first byte
  kProtection,     // a general protection fault; CS:IP is at the instruction
  kOutsideMemory,  // an access or a fetch outside the address space; CS:IP at the instruction
};

// What a run has done so far: guest time is made of these.
struct GuestCounts {
  uint64_t instructions = 0;
  uint64_t port_accesses = 0;  // IN and OUT instructions
};

struct GuestStop {
  GuestStopKind kind = GuestStopKind::kSliceEnd;
  uint8_t vector = 0;  // for kInterrupt
  GuestCounts counts;
};

// Told the counts of the run in progress before every device access, so that devices see
// the virtual time of the instruction that reaches them.
class GuestClock {
 public:
  virtual void reached(const GuestCounts& so_far) = 0;

 protected:
  ~GuestClock() = default;
};

class GuestProcessor {
 public:
  GuestProcessor(Memory& memory, IoBus& io);
  ~GuestProcessor();
  GuestProcessor(const GuestProcessor&) = delete;
  GuestProcessor& operator=(const GuestProcessor&) = delete;

  // Runs guest code from cpu.CS:IP for at most `max_instructions` (at least one). The
  // registers are taken from `cpu` and put back into it. Bytes the machine wrote since
  // the last run (Memory's written blocks) are translated afresh.
  GuestStop run(MachineCpu& cpu, uint64_t max_instructions, GuestClock& clock);

  // Instructions executed since the processor was made.
  uint64_t instructions_executed() const;

  struct Engine;

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace machine
