#include "machine/cpu/guest_processor.h"

#include <x86emu.h>

#include <array>

#include "machine/cpu/divide_trap.h"
#include "machine/cpu/guest_timing.h"
#include "machine/machine_cpu.h"
#include "platform/native.h"

namespace machine {

namespace {
// Instruction bytes of 00h in a row after which control has run into empty memory: real
// code never holds sixteen ADD [BX+SI],AL in a row.
constexpr uint32_t kEmptyMemoryBytes = 32;

// The longest instruction a 386 decodes; a longer one faults. The interpreter has no such
// limit: a long run of LOCK or REP prefixes makes it write its disassembly text past its
// own buffer, so decoding is cut off here.
constexpr unsigned kLongestInstruction = 15;
// FE /7: undefined on every x86, fed to the decoder in place of the bytes after the 15th
// so that it stops at an invalid opcode.
constexpr uint8_t kUndefinedOpcode[] = {0xFE, 0x38};

GuestProcessor* owner(x86emu_s* emu) {
  return static_cast<GuestProcessor*>(emu->_private);
}

uint32_t with_high(uint16_t low, uint16_t high) {
  return static_cast<uint32_t>(high) << 16 | low;
}
uint16_t high_of(uint32_t value) {
  return static_cast<uint16_t>(value >> 16);
}
}  // namespace

GuestProcessor::GuestProcessor(Memory& memory, IoBus& io)
    : memory_(memory), io_(io), emu_(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)) {
  emu_->_private = this;
  x86emu_set_memio_handler(emu_, &GuestProcessor::memory_access);
  x86emu_set_intr_handler(emu_, &GuestProcessor::interrupt);
}

GuestProcessor::~GuestProcessor() {
  x86emu_done(emu_);
}

uint64_t GuestProcessor::instructions_executed() const {
  return emu_->x86.R_TSC;
}

GuestStop GuestProcessor::run(MachineCpu& cpu, uint64_t max_instructions, uint64_t& clock) {
  x86emu_regs_t& r = emu_->x86;
  const MachineCpu::Extended& ext = cpu.extended();
  r.R_EAX = with_high(cpu.ax, ext.high[0]);
  r.R_EBX = with_high(cpu.bx, ext.high[1]);
  r.R_ECX = with_high(cpu.cx, ext.high[2]);
  r.R_EDX = with_high(cpu.dx, ext.high[3]);
  r.R_ESI = with_high(cpu.si, ext.high[4]);
  r.R_EDI = with_high(cpu.di, ext.high[5]);
  r.R_EBP = with_high(cpu.bp, ext.high[6]);
  r.R_ESP = cpu.sp;
  r.R_EIP = cpu.ip;
  r.R_EFLG = static_cast<uint32_t>(cpu.flags) | F_ALWAYS_ON;
  x86emu_set_seg_register(emu_, r.R_CS_SEL, cpu.cs);
  x86emu_set_seg_register(emu_, r.R_DS_SEL, cpu.ds);
  x86emu_set_seg_register(emu_, r.R_ES_SEL, cpu.es);
  x86emu_set_seg_register(emu_, r.R_SS_SEL, cpu.ss);
  x86emu_set_seg_register(emu_, r.R_FS_SEL, ext.fs);
  x86emu_set_seg_register(emu_, r.R_GS_SEL, ext.gs);
  r.mode &= ~static_cast<uint32_t>(_MODE_HALTED);

  clock_ = &clock;
  run_start_clock_ = clock;
  run_start_count_ = r.R_TSC;
  extra_clocks_ = 0;
  stop_ = GuestStopKind::kSliceEnd;
  error_ = nullptr;
  zero_run_bytes_ = 0;
  too_long_ = false;
  emu_->max_instr = r.R_TSC + (max_instructions == 0 ? 1 : max_instructions);
  if (!run_catching_divide_trap(emu_)) {
    // A quotient too big for its register, which the interpreter computed with the host's
    // own division: the machine stops with CS:IP at the dividing instruction.
    x86emu_set_seg_register(emu_, r.R_CS_SEL, r.saved_cs);
    r.R_EIP = r.saved_eip;
    stop_ = GuestStopKind::kDivideOverflow;
  }

  GuestStop result;
  result.instructions = r.R_TSC - run_start_count_;
  sync_clock();
  clock_ = nullptr;
  if (stop_ == GuestStopKind::kSliceEnd && (r.mode & _MODE_HALTED) != 0) {
    stop_ = GuestStopKind::kHalt;
  }
  result.kind = stop_;

  MachineCpu::Extended& out = cpu.extended();
  cpu.ax = r.R_AX;
  cpu.bx = r.R_BX;
  cpu.cx = r.R_CX;
  cpu.dx = r.R_DX;
  cpu.si = r.R_SI;
  cpu.di = r.R_DI;
  cpu.bp = r.R_BP;
  cpu.sp = r.R_SP;
  cpu.ip = r.R_IP;
  cpu.flags = static_cast<uint16_t>(r.R_FLG | F_ALWAYS_ON);
  out.high = {high_of(r.R_EAX), high_of(r.R_EBX), high_of(r.R_ECX), high_of(r.R_EDX),
              high_of(r.R_ESI), high_of(r.R_EDI), high_of(r.R_EBP)};
  cpu.cs = r.R_CS;
  cpu.ds = r.R_DS;
  cpu.es = r.R_ES;
  cpu.ss = r.R_SS;
  out.fs = r.R_FS;
  out.gs = r.R_GS;
  if (stop_ == GuestStopKind::kIntoNothing) {
    cpu.ip = static_cast<uint16_t>(zero_run_start_ - (static_cast<uint32_t>(cpu.cs) << 4));
  }
  if (error_) std::rethrow_exception(error_);
  return result;
}

void GuestProcessor::sync_clock() {
  if (!clock_) return;
  *clock_ = run_start_clock_ + (emu_->x86.R_TSC - run_start_count_) * kGuestInstructionClocks +
            extra_clocks_;
}

void GuestProcessor::stop_with(GuestStopKind kind) {
  stop_ = kind;
  x86emu_stop(emu_);
}

unsigned GuestProcessor::memory_access(x86emu_s* emu, uint32_t address, uint32_t* value,
                                       unsigned type) {
  // No C++ exception may cross the interpreter's frames: a device that throws ends the
  // run, and run() throws it again once the interpreter has returned.
  GuestProcessor* self = owner(emu);
  try {
    return self->access(address, value, type);
  } catch (...) {
    self->error_ = std::current_exception();
    x86emu_stop(emu);
    *value = 0xFFFFFFFF;
    return 0;
  }
}

int GuestProcessor::interrupt(x86emu_s* emu, uint8_t vector, unsigned type) {
  return owner(emu)->on_interrupt(vector, type);
}

void GuestProcessor::note_fetch(uint32_t address, uint32_t value, unsigned bytes) {
  if (value != 0) {
    zero_run_bytes_ = 0;
    return;
  }
  if (zero_run_bytes_ == 0) zero_run_start_ = address;
  zero_run_bytes_ += bytes;
  if (zero_run_bytes_ >= kEmptyMemoryBytes && stop_ == GuestStopKind::kSliceEnd) {
    stop_with(GuestStopKind::kIntoNothing);
  }
}

unsigned GuestProcessor::access(uint32_t address, uint32_t* value, unsigned type) {
  const unsigned size = type & 0xFF;
  const unsigned bytes = size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1;
  switch (type & ~0xFFu) {
    case X86EMU_MEMIO_X:
    case X86EMU_MEMIO_R: {
      address &= kAddressSpace - 1;
      if (address >= kVideoWindowBegin && address < kVideoWindowEnd) sync_clock();
      if ((type & ~0xFFu) == X86EMU_MEMIO_X && emu_->x86.instr_len >= kLongestInstruction) {
        *value = kUndefinedOpcode[too_long_ ? 1 : 0];
        too_long_ = true;
        return 0;
      }
      uint32_t v = memory_.read(address);
      for (unsigned i = 1; i < bytes; ++i)
        v |= static_cast<uint32_t>(memory_.read(address + i)) << (8 * i);
      *value = v;
      if ((type & ~0xFFu) == X86EMU_MEMIO_X) {
        note_fetch(address, v, bytes);
      } else {
        extra_clocks_ += kGuestMemoryAccessClocks;
      }
      return 0;
    }
    case X86EMU_MEMIO_W: {
      address &= kAddressSpace - 1;
      if (address >= kVideoWindowBegin && address < kVideoWindowEnd) sync_clock();
      const uint32_t v = *value;
      for (unsigned i = 0; i < bytes; ++i)
        memory_.write(address + i, static_cast<uint8_t>(v >> (8 * i)));
      extra_clocks_ += kGuestMemoryAccessClocks;
      return 0;
    }
    case X86EMU_MEMIO_I: {
      extra_clocks_ += kGuestPortAccessClocks;
      sync_clock();
      uint32_t v = 0;
      for (unsigned i = 0; i < bytes; ++i) {
        v |= static_cast<uint32_t>(io_.in(static_cast<uint16_t>(address + i))) << (8 * i);
      }
      *value = v;
      return 0;
    }
    case X86EMU_MEMIO_O: {
      extra_clocks_ += kGuestPortAccessClocks;
      sync_clock();
      for (unsigned i = 0; i < bytes; ++i) {
        io_.out(static_cast<uint16_t>(address + i), static_cast<uint8_t>(*value >> (8 * i)));
      }
      return 0;
    }
    default:
      return 0;
  }
}

int GuestProcessor::on_interrupt(uint8_t vector, unsigned type) {
  constexpr uint8_t kInvalidOpcodeVector = 0x06;
  if (vector != kInvalidOpcodeVector || (type & 0xFF) != INTR_TYPE_FAULT) {
    return 0;  // software interrupts and other exceptions go through the vector table
  }
  // FE 38 is invalid on every x86: it marks a routine stub. Either way CS:IP goes back to
  // the start of the instruction.
  x86emu_regs_t& r = emu_->x86;
  const uint32_t at = linear(r.saved_cs, static_cast<uint16_t>(r.saved_eip));
  const bool stub =
      memory_.peek(at) == platform::kStubOpcode0 && memory_.peek(at + 1) == platform::kStubOpcode1;
  x86emu_set_seg_register(emu_, r.R_CS_SEL, r.saved_cs);
  r.R_EIP = r.saved_eip;
  stop_with(too_long_ ? GuestStopKind::kTooLong
            : stub    ? GuestStopKind::kStub
                      : GuestStopKind::kInvalidOpcode);
  return 1;
}

}  // namespace machine
