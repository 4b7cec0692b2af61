#include "machine/cpu/guest_processor.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/cpu/divide_trap.h"
#include "machine/machine_cpu.h"
#include "platform/native.h"

namespace machine {

namespace {
// Instructions of 00 00 (ADD [BX+SI],AL) in a row after which control has run into empty
// memory: real code never holds sixteen of them in a row.
constexpr uint32_t kEmptyMemoryInstructions = 16;
// With A20 off, addresses from 1 MiB to 1 MiB + 64 KiB - 16 wrap to the bottom of RAM.
constexpr uint32_t kWrapSize = 0x10000;
// Never reached: runs end by count or by a stop.
constexpr uint64_t kNoEndAddress = 0xFFFFFFFF;
constexpr uint32_t kFlagsAlwaysOn = 0x0002;
constexpr uint8_t kProtectionVector = 0x0D;
constexpr uint8_t kIntOpcode = 0xCD;
constexpr unsigned kLongestInstruction = 15;
// The most bytes a translation block of the engine covers after its start: it ends
// within a page, with the last instruction begun there.
constexpr uint32_t kTranslationReach = 4096 + kLongestInstruction;

uint32_t with_high(uint16_t low, uint16_t high) {
  return static_cast<uint32_t>(high) << 16 | low;
}
uint16_t high_of(uint32_t value) {
  return static_cast<uint16_t>(value >> 16);
}

bool is_prefix(uint8_t b) {
  switch (b) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3:
      return true;
    default:
      return false;
  }
}

void check(uc_err err, const char* what) {
  if (err != UC_ERR_OK) {
    throw std::runtime_error(std::string("guest processor: ") + what + ": " + uc_strerror(err));
  }
}
}  // namespace

struct GuestProcessor::Engine {
  Engine(Memory& m, IoBus& bus) : memory(m), io(bus) {}
  ~Engine() {
    if (!uc) return;
    // Dropping every translation first frees the engine's per-page code bitmaps, which
    // uc_close alone leaves behind.
    uc_ctl_flush_tlb(uc);
    uc_close(uc);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Memory& memory;
  IoBus& io;
  uc_engine* uc = nullptr;
  uint64_t total_instructions = 0;

  // The run in progress.
  GuestClock* clock = nullptr;
  GuestCounts counts;
  uint64_t budget = 0;
  bool stopping = false;
  bool stopped_at_instruction = false;  // stopped by the code hook before `stop_address`
  uint64_t stop_address = 0;
  GuestStop stop;
  std::exception_ptr error;
  uint32_t empty_instructions = 0;
  uint64_t empty_start = 0;
  // ROM bytes a guest write changed, put back when the run ends.
  struct RomWrite {
    uint32_t address;
    std::array<uint8_t, 8> before;
    uint32_t size;
  };
  std::vector<RomWrite> rom_writes;
  // Blocks (Memory::kWrittenBlock bytes) where a translation block of the engine began.
  // A translation block ends within a page (4 KiB) and an instruction past its start, so
  // only a write that far after a marked block can meet a translation.
  std::array<uint8_t, kAddressSpace / Memory::kWrittenBlock> code_blocks{};
  // The registers as the engine holds them after the last run: only what the machine
  // changed since is written again.
  std::array<uint32_t, 15> held{};
  bool held_valid = false;

  void request_stop() {
    stopping = true;
    budget = counts.instructions;
    uc_emu_stop(uc);
  }
  void stop_with(GuestStopKind kind, uint8_t vector = 0) {
    stop.kind = kind;
    stop.vector = vector;
    request_stop();
  }
  void fail(std::exception_ptr e) {
    if (!error) error = std::move(e);
    request_stop();
  }
  void tell_clock() { clock->reached(counts); }

  static void on_code(uc_engine* /*uc*/, uint64_t address, uint32_t /*size*/, void* user) {
    auto* self = static_cast<Engine*>(user);
    const auto linear_address = static_cast<uint32_t>(address) & (kAddressSpace - 1);
    // Marked before anything else: the first instruction of every translation block
    // comes here, whether it then runs or not.
    self->code_blocks[linear_address / Memory::kWrittenBlock] = 1;
    // A stop asked for elsewhere sets the budget to what has run (request_stop).
    if (self->counts.instructions == self->budget) [[unlikely]] {
      // The instruction at `address` does not run: the run ends before it.
      self->stopping = true;
      self->stopped_at_instruction = true;
      self->stop_address = address;
      uc_emu_stop(self->uc);
      return;
    }
    ++self->counts.instructions;
    const uint8_t* at = self->memory.ram_bytes(linear_address);
    if (linear_address + 1 < kAddressSpace && (at[0] | at[1]) == 0) [[unlikely]] {
      if (self->empty_instructions++ == 0) self->empty_start = address;
      if (self->empty_instructions == kEmptyMemoryInstructions) {
        self->stop_with(GuestStopKind::kIntoNothing);
      }
    } else {
      self->empty_instructions = 0;
    }
  }

  static uint32_t on_in(uc_engine* /*uc*/, uint32_t port, int size, void* user) {
    auto* self = static_cast<Engine*>(user);
    try {
      ++self->counts.port_accesses;
      self->tell_clock();
      uint32_t v = 0;
      for (int i = 0; i < size; ++i) {
        v |= static_cast<uint32_t>(self->io.in(static_cast<uint16_t>(port + i))) << (8 * i);
      }
      return v;
    } catch (...) {
      self->fail(std::current_exception());
      return 0xFFFFFFFF;
    }
  }

  static void on_out(uc_engine* /*uc*/, uint32_t port, int size, uint32_t value, void* user) {
    auto* self = static_cast<Engine*>(user);
    try {
      ++self->counts.port_accesses;
      self->tell_clock();
      for (int i = 0; i < size; ++i) {
        self->io.out(static_cast<uint16_t>(port + i), static_cast<uint8_t>(value >> (8 * i)));
      }
    } catch (...) {
      self->fail(std::current_exception());
    }
  }

  static uint64_t on_video_read(uc_engine* /*uc*/, uint64_t offset, unsigned size, void* user) {
    auto* self = static_cast<Engine*>(user);
    try {
      self->tell_clock();
      uint64_t v = 0;
      const auto at = static_cast<uint32_t>(kVideoWindowBegin + offset);
      for (unsigned i = 0; i < size; ++i) v |= uint64_t{self->memory.read(at + i)} << (8 * i);
      return v;
    } catch (...) {
      self->fail(std::current_exception());
      return ~uint64_t{0};
    }
  }

  static void on_video_write(uc_engine* /*uc*/, uint64_t offset, unsigned size, uint64_t value,
                             void* user) {
    auto* self = static_cast<Engine*>(user);
    try {
      self->tell_clock();
      const auto at = static_cast<uint32_t>(kVideoWindowBegin + offset);
      for (unsigned i = 0; i < size; ++i) {
        self->memory.write(at + i, static_cast<uint8_t>(value >> (8 * i)));
      }
    } catch (...) {
      self->fail(std::current_exception());
    }
  }

  // ROM takes no writes: the engine makes the write, and the byte is put back when the run
  // ends, before the next instruction. (Stopped here, the engine would make the write and
  // then run the writing instruction again.)
  static bool on_rom_write(uc_engine* /*uc*/, uc_mem_type /*type*/, uint64_t address, int size,
                           int64_t /*value*/, void* user) {
    auto* self = static_cast<Engine*>(user);
    RomWrite w{static_cast<uint32_t>(address), {}, static_cast<uint32_t>(std::min(size, 8))};
    for (uint32_t i = 0; i < w.size; ++i) w.before[i] = self->memory.peek(w.address + i);
    self->rom_writes.push_back(w);
    self->stopping = true;  // the code hook stops the run at the next instruction
    self->budget = self->counts.instructions;
    return true;
  }

  static void on_interrupt(uc_engine* /*uc*/, uint32_t vector, void* user) {
    auto* self = static_cast<Engine*>(user);
    self->stop_with(GuestStopKind::kInterrupt, static_cast<uint8_t>(vector));
  }

  static bool on_invalid(uc_engine* /*uc*/, void* user) {
    auto* self = static_cast<Engine*>(user);
    // The code hook counted it, but it did not run (a routine stub is no guest instruction).
    if (self->counts.instructions > 0) --self->counts.instructions;
    self->stop_with(GuestStopKind::kInvalidOpcode);
    return true;
  }

  void open() {
    check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc), "open");
    uint8_t* bytes = memory.host_bytes();
    check(uc_mem_map_ptr(uc, 0, kVideoWindowBegin, UC_PROT_ALL, bytes), "map RAM");
    check(uc_mmio_map(uc, kVideoWindowBegin, kVideoWindowEnd - kVideoWindowBegin,
                      &Engine::on_video_read, this, &Engine::on_video_write, this),
          "map the video window");
    check(uc_mem_map_ptr(uc, kRomBegin, kAddressSpace - kRomBegin, UC_PROT_READ | UC_PROT_EXEC,
                         bytes + kRomBegin),
          "map ROM");
    check(uc_mem_map_ptr(uc, kAddressSpace, kWrapSize, UC_PROT_ALL, bytes), "map the wrap");
    uc_hook hook = 0;
    check(
        uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&Engine::on_code), this, 1, 0),
        "code hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(&Engine::on_in), this, 1, 0,
                      UC_X86_INS_IN),
          "IN hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(&Engine::on_out), this, 1, 0,
                      UC_X86_INS_OUT),
          "OUT hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&Engine::on_interrupt), this,
                      1, 0),
          "interrupt hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_INSN_INVALID, reinterpret_cast<void*>(&Engine::on_invalid),
                      this, 1, 0),
          "invalid opcode hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_MEM_WRITE_PROT,
                      reinterpret_cast<void*>(&Engine::on_rom_write), this, kRomBegin,
                      kAddressSpace - 1),
          "ROM write hook");
  }

  // Code translated from bytes the machine has written since the last run is dropped.
  void drop_stale_translations() {
    constexpr uint32_t kReach =
        (kTranslationReach + Memory::kWrittenBlock - 1) / Memory::kWrittenBlock;
    memory.take_written([this](uint32_t begin, uint32_t end) {
      bool code = false;
      const uint32_t first = begin / Memory::kWrittenBlock;
      for (uint32_t b = first > kReach ? first - kReach : 0; b < end / Memory::kWrittenBlock; ++b) {
        code = code || code_blocks[b] != 0;
      }
      if (!code) return;
      uc_ctl_remove_cache(uc, begin, end);
      if (begin < kWrapSize) {
        uc_ctl_remove_cache(uc, kAddressSpace + begin, kAddressSpace + std::min(end, kWrapSize));
      }
    });
  }

  void put_back_rom() {
    for (auto w = rom_writes.rbegin(); w != rom_writes.rend(); ++w) {
      for (uint32_t i = 0; i < w->size; ++i) memory.ram(w->address + i) = w->before[i];
    }
    rom_writes.clear();
  }

  // The registers in the order of `held`; EIP is set by uc_emu_start from the start.
  static constexpr std::array<int, 15> kRegisters = {
      UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,    UC_X86_REG_ESI,
      UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP, UC_X86_REG_EFLAGS, UC_X86_REG_CS,
      UC_X86_REG_DS,  UC_X86_REG_ES,  UC_X86_REG_SS,  UC_X86_REG_FS,     UC_X86_REG_GS};

  static std::array<uint32_t, 15> register_file(const MachineCpu& cpu) {
    const MachineCpu::Extended& ext = cpu.extended();
    return {with_high(cpu.ax, ext.high[0]),
            with_high(cpu.bx, ext.high[1]),
            with_high(cpu.cx, ext.high[2]),
            with_high(cpu.dx, ext.high[3]),
            with_high(cpu.si, ext.high[4]),
            with_high(cpu.di, ext.high[5]),
            with_high(cpu.bp, ext.high[6]),
            with_high(cpu.sp, ext.high[7]),  // stack operations in real mode change SP only
            static_cast<uint32_t>(cpu.flags) | kFlagsAlwaysOn,
            cpu.cs,
            cpu.ds,
            cpu.es,
            cpu.ss,
            ext.fs,
            ext.gs};
  }

  void load_registers(const MachineCpu& cpu) {
    std::array<uint32_t, 15> wanted = register_file(cpu);
    // The upper half of EFLAGS (AC, ID) is guest code's own, as the upper halves of the
    // registers are: native routines see only FLAGS.
    constexpr std::size_t kEflags = 8;
    wanted[kEflags] |= held[kEflags] & 0xFFFF0000;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      if (!held_valid || wanted[i] != held[i]) uc_reg_write(uc, kRegisters[i], &wanted[i]);
    }
  }

  void store_registers(MachineCpu& cpu) {
    std::array<void*, 15> places{};
    for (std::size_t i = 0; i < held.size(); ++i) places[i] = &held[i];
    held.fill(0);
    std::array<int, 15> registers = kRegisters;
    uc_reg_read_batch(uc, registers.data(), places.data(), static_cast<int>(registers.size()));
    held_valid = true;
    const uint32_t eax = held[0];
    const uint32_t ebx = held[1];
    const uint32_t ecx = held[2];
    const uint32_t edx = held[3];
    const uint32_t esi = held[4];
    const uint32_t edi = held[5];
    const uint32_t ebp = held[6];
    cpu.ax = static_cast<uint16_t>(eax);
    cpu.bx = static_cast<uint16_t>(ebx);
    cpu.cx = static_cast<uint16_t>(ecx);
    cpu.dx = static_cast<uint16_t>(edx);
    cpu.si = static_cast<uint16_t>(esi);
    cpu.di = static_cast<uint16_t>(edi);
    cpu.bp = static_cast<uint16_t>(ebp);
    cpu.sp = static_cast<uint16_t>(held[7]);
    cpu.flags = static_cast<uint16_t>(held[8] | kFlagsAlwaysOn);
    cpu.cs = static_cast<uint16_t>(held[9]);
    cpu.ds = static_cast<uint16_t>(held[10]);
    cpu.es = static_cast<uint16_t>(held[11]);
    cpu.ss = static_cast<uint16_t>(held[12]);
    MachineCpu::Extended& ext = cpu.extended();
    ext.fs = static_cast<uint16_t>(held[13]);
    ext.gs = static_cast<uint16_t>(held[14]);
    ext.high = {high_of(eax), high_of(ebx), high_of(ecx), high_of(edx),
                high_of(esi), high_of(edi), high_of(ebp), high_of(held[7])};
    // Stopped before an instruction by the code hook, the engine leaves that
    // instruction's linear address in EIP: the offset is worked out from it.
    const uint32_t base = static_cast<uint32_t>(cpu.cs) << 4;
    if (stopped_at_instruction) {
      cpu.ip = static_cast<uint16_t>(stop_address - base);
    } else {
      uint32_t eip = 0;
      uc_reg_read(uc, UC_X86_REG_EIP, &eip);
      cpu.ip = static_cast<uint16_t>(eip);
    }
    if (stop.kind == GuestStopKind::kIntoNothing) {
      cpu.ip = static_cast<uint16_t>(empty_start - base);
    }
  }

  // A stub reached by guest code mid-run, or an invalid opcode that is none.
  GuestStopKind classify_invalid(const MachineCpu& cpu) const {
    const uint32_t at = linear(cpu.cs, cpu.ip);
    platform::DecodedStub decoded;
    const bool stub = platform::decode_routine_stub_in_place(
        [this, at](std::size_t i) { return memory.peek(at + static_cast<uint32_t>(i)); }, decoded);
    return stub ? GuestStopKind::kStub : GuestStopKind::kInvalidOpcode;
  }

  // An exception the engine raised as an interrupt: a general protection fault stops the
  // machine (in real mode its vector is IRQ5's, whose handler would return to the fault
  // again); INT n and the others go through the vector table.
  void classify_interrupt(const MachineCpu& cpu) {
    if (stop.vector != kProtectionVector) return;
    const uint32_t ip = cpu.ip;
    const bool software =
        ip >= 2 && memory.peek(linear(cpu.cs, static_cast<uint16_t>(ip - 2))) == kIntOpcode &&
        memory.peek(linear(cpu.cs, static_cast<uint16_t>(ip - 1))) == kProtectionVector;
    if (software) return;
    bool all_prefixes = true;
    for (unsigned i = 0; i < kLongestInstruction && all_prefixes; ++i) {
      all_prefixes = is_prefix(memory.peek(linear(cpu.cs, static_cast<uint16_t>(cpu.ip + i))));
    }
    stop.kind = all_prefixes ? GuestStopKind::kTooLong : GuestStopKind::kProtection;
  }
};

GuestProcessor::GuestProcessor(Memory& memory, IoBus& io)
    : engine_(std::make_unique<Engine>(memory, io)) {
  install_divide_trap();
  engine_->open();
}

GuestProcessor::~GuestProcessor() = default;

uint64_t GuestProcessor::instructions_executed() const {
  return engine_->total_instructions;
}

GuestStop GuestProcessor::run(MachineCpu& cpu, uint64_t max_instructions, GuestClock& clock) {
  Engine& e = *engine_;
  e.drop_stale_translations();
  e.load_registers(cpu);
  e.clock = &clock;
  e.counts = {};
  e.budget = std::max<uint64_t>(max_instructions, 1);
  e.stopping = false;
  e.stopped_at_instruction = false;
  e.stop = {};
  e.error = nullptr;
  e.empty_instructions = 0;
  // The start is CS * 16 + IP, not wrapped: the engine works IP out of it.
  const uint64_t start = (uint64_t{cpu.cs} << 4) + cpu.ip;
  uc_err err = UC_ERR_OK;
  {
    const DivideTrapScope trap;
    err = uc_emu_start(e.uc, start, kNoEndAddress, 0, 0);
  }
  e.put_back_rom();
  e.store_registers(cpu);
  // A run that ended by none of the hooks ended at HLT, or at an access the engine has
  // no memory for.
  if (!e.stopping && !e.error) {
    e.stop.kind = err == UC_ERR_OK ? GuestStopKind::kHalt : GuestStopKind::kOutsideMemory;
  }
  if (e.stop.kind == GuestStopKind::kInvalidOpcode) e.stop.kind = e.classify_invalid(cpu);
  if (e.stop.kind == GuestStopKind::kInterrupt) e.classify_interrupt(cpu);
  e.stop.counts = e.counts;
  e.total_instructions += e.counts.instructions;
  clock.reached(e.counts);
  e.clock = nullptr;
  if (e.error) std::rethrow_exception(e.error);
  return e.stop;
}

}  // namespace machine

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIK_LEAKS_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIK_LEAKS_CHECKED 1
#endif
#if defined(TAVRIK_LEAKS_CHECKED)
// The leak checker's own default: the code bitmap the Unicorn engine (2.0.1) allocates when
// guest code writes into a page of translated code is left unreachable by the engine, not
// by us. Every sanitized program with a guest processor (tavrik run by the build, the
// tests, the fuzz targets) leaves it out without being told.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libunicorn.so\n";
}
#endif
