// The processor check at the start of TVK.EXE and TVKCFG.EXE for DOS, run from the built
// files on the Unicorn engine (a 486) made to answer as an 8086 and as a 286 does at the
// two places that tell them apart: after PUSHF the pushed word has FLAGS bits 12-15 set
// (an 8086 or 80186) or clear (a 286 in real mode), and an instruction a 286 lacks (an
// operand-size prefix) raises INT 6 through the vector table instead of running.

#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <array>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kRefusal = "This program needs an 80386 or later processor.\r\n";

constexpr uint16_t kPspSegment = 0x1000;
constexpr uint16_t kLoadSegment = kPspSegment + 0x10;
// Every vector points at a HLT of its own here, so that a jump through a vector the
// program did not set stops the run where it can be seen.
constexpr uint16_t kVectorTargetSegment = 0xF000;
constexpr uint32_t kVectorTableBytes = 0x400;
constexpr uint32_t kMemoryBytes = 0x110000;  // 1 MB and the 64 KB behind it (A20 on)
constexpr uint64_t kNoEndAddress = 0xFFFFFFFF;
constexpr uint32_t kInstructionLimit = 2'000'000;
constexpr uint32_t kInterruptFlag = 0x0200;
constexpr uint32_t kTrapFlag = 0x0100;
constexpr uint16_t kFlagsHighNibble = 0xF000;
constexpr uint8_t kInvalidOpcodeVector = 6;
constexpr uint8_t kDosVector = 0x21;
constexpr uint8_t kHalt = 0xF4;
constexpr uint8_t kPushf = 0x9C;
constexpr std::size_t kLongestInstruction = 15;
constexpr std::size_t kLongestText = 1024;

enum class Processor { k8086, k286, k386 };

const char* processor_name(Processor processor) {
  switch (processor) {
    case Processor::k8086:
      return "8086";
    case Processor::k286:
      return "286";
    case Processor::k386:
      return "386";
  }
  return "?";
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint16_t word_at(const std::vector<uint8_t>& bytes, std::size_t at) {
  if (at + 2 > bytes.size()) throw std::runtime_error("MZ file too short");
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// What DOS takes from an MZ file to load it.
struct MzProgram {
  std::vector<uint8_t> image;
  std::vector<std::pair<uint16_t, uint16_t>> relocations;  // offset, segment
  uint16_t ss = 0;
  uint16_t sp = 0;
  uint16_t ip = 0;
  uint16_t cs = 0;
};

MzProgram read_mz(const std::vector<uint8_t>& file) {
  if (file.size() < 28 || file[0] != 'M' || file[1] != 'Z')
    throw std::runtime_error("not an MZ file");
  const uint16_t last_page_bytes = word_at(file, 2);
  const uint16_t pages = word_at(file, 4);
  const uint16_t relocation_count = word_at(file, 6);
  const std::size_t header_bytes = std::size_t{word_at(file, 8)} * 16;
  std::size_t file_bytes = std::size_t{pages} * 512;
  if (last_page_bytes != 0) file_bytes -= 512 - last_page_bytes;
  if (file_bytes > file.size() || header_bytes > file_bytes)
    throw std::runtime_error("MZ sizes wrong");
  MzProgram program;
  program.image.assign(file.begin() + static_cast<std::ptrdiff_t>(header_bytes),
                       file.begin() + static_cast<std::ptrdiff_t>(file_bytes));
  program.ss = word_at(file, 0x0E);
  program.sp = word_at(file, 0x10);
  program.ip = word_at(file, 0x14);
  program.cs = word_at(file, 0x16);
  const std::size_t table = word_at(file, 0x18);
  for (std::size_t i = 0; i < relocation_count; ++i) {
    program.relocations.emplace_back(word_at(file, table + i * 4),
                                     word_at(file, table + i * 4 + 2));
  }
  return program;
}

// The offset of `symbol` in its segment, from the linker's map.
uint16_t symbol_offset(const std::string& map_path, const std::string& symbol) {
  std::ifstream in(map_path);
  if (!in) throw std::runtime_error("cannot read " + map_path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string address;
    std::string name;
    std::string rest;
    if (fields >> address >> name && !(fields >> rest) && name == symbol &&
        address.starts_with("0x")) {
      return static_cast<uint16_t>(std::stoul(address, nullptr, 16));
    }
  }
  throw std::runtime_error(symbol + " is not in " + map_path);
}

struct RunResult {
  std::string printed;
  std::optional<int> exit_code;
  bool reached_program = false;
  int invalid_opcode_faults = 0;
  std::vector<uint16_t> fault_handler_segments;  // the vector's CS at each INT 6
  int pushf_answers = 0;
  std::vector<std::string> faults;  // what no processor of the kind would do
  std::array<uint8_t, kVectorTableBytes> vectors_before{};
  std::array<uint8_t, kVectorTableBytes> vectors_after{};
};

// One run of a program's start on the engine, as `processor` would run it, until it ends
// through INT 21h 4Ch or reaches `program_address` (a linear address).
class StartRun {
 public:
  StartRun(Processor processor, uint64_t program_address)
      : processor_(processor), program_address_(program_address) {}
  StartRun(const StartRun&) = delete;
  StartRun& operator=(const StartRun&) = delete;
  ~StartRun() {
    if (uc_ != nullptr) uc_close(uc_);
  }

  RunResult run(const MzProgram& program) {
    check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_), "open");
    check(uc_mem_map(uc_, 0, kMemoryBytes, UC_PROT_ALL), "map memory");
    set_up_vectors();
    load(program);
    uc_hook hook = 0;
    check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&StartRun::on_code), this,
                      1, 0),
          "code hook");
    check(uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&StartRun::on_interrupt),
                      this, 1, 0),
          "interrupt hook");
    const uint16_t cs = kLoadSegment + program.cs;
    write_register(UC_X86_REG_CS, cs);
    write_register(UC_X86_REG_SS, kLoadSegment + program.ss);
    write_register(UC_X86_REG_ESP, program.sp);
    write_register(UC_X86_REG_DS, kPspSegment);
    write_register(UC_X86_REG_ES, kPspSegment);
    write_register(UC_X86_REG_EFLAGS, 0x0202);
    resume_ = std::pair<uint16_t, uint16_t>(cs, program.ip);
    // A delivered INT 6 stops the engine before the faulting instruction and goes on here
    // at the handler: the engine takes a new CS:IP only between runs.
    while (resume_) {
      const auto [resume_cs, resume_ip] = *resume_;
      resume_.reset();
      write_register(UC_X86_REG_CS, resume_cs);
      const uc_err err =
          uc_emu_start(uc_, (uint64_t{resume_cs} << 4) + resume_ip, kNoEndAddress, 0, 0);
      if (err != UC_ERR_OK) result_.faults.push_back(std::string("engine: ") + uc_strerror(err));
    }
    if (!result_.exit_code && !result_.reached_program && result_.faults.empty()) {
      result_.faults.emplace_back(
          "stopped at a HLT: a jump through a vector the program did not set");
    }
    check(uc_mem_read(uc_, 0, result_.vectors_after.data(), kVectorTableBytes), "read vectors");
    return result_;
  }

 private:
  static void check(uc_err err, const char* what) {
    if (err != UC_ERR_OK) throw std::runtime_error(std::string(what) + ": " + uc_strerror(err));
  }

  void set_up_vectors() {
    for (uint32_t vector = 0; vector < 256; ++vector) {
      write_word(vector * 4, static_cast<uint16_t>(vector * 4));
      write_word(vector * 4 + 2, kVectorTargetSegment);
    }
    const std::vector<uint8_t> halts(kVectorTableBytes, kHalt);
    check(uc_mem_write(uc_, uint64_t{kVectorTargetSegment} << 4, halts.data(), halts.size()),
          "halts");
    check(uc_mem_read(uc_, 0, result_.vectors_before.data(), kVectorTableBytes), "read vectors");
  }

  // As DOS loads an EXE: the image behind the PSP, each relocation's word moved by the
  // load segment.
  void load(const MzProgram& program) {
    const uint64_t base = uint64_t{kLoadSegment} << 4;
    check(uc_mem_write(uc_, base, program.image.data(), program.image.size()), "load");
    for (const auto& [offset, segment] : program.relocations) {
      const uint64_t at = (uint64_t{static_cast<uint16_t>(kLoadSegment + segment)} << 4) + offset;
      write_word(at, static_cast<uint16_t>(read_word(at) + kLoadSegment));
    }
    const std::array<uint8_t, 2> int20 = {0xCD, 0x20};
    check(uc_mem_write(uc_, uint64_t{kPspSegment} << 4, int20.data(), int20.size()), "PSP");
  }

  uint16_t read_word(uint64_t at) {
    std::array<uint8_t, 2> bytes{};
    check(uc_mem_read(uc_, at, bytes.data(), bytes.size()), "read");
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  }
  void write_word(uint64_t at, uint16_t value) {
    const std::array<uint8_t, 2> bytes = {static_cast<uint8_t>(value),
                                          static_cast<uint8_t>(value >> 8)};
    check(uc_mem_write(uc_, at, bytes.data(), bytes.size()), "write");
  }
  uint32_t read_register(int reg) {
    uint32_t value = 0;
    check(uc_reg_read(uc_, reg, &value), "read register");
    return value;
  }
  void write_register(int reg, uint32_t value) {
    check(uc_reg_write(uc_, reg, &value), "write register");
  }

  uint64_t stack_top() {
    return (uint64_t{read_register(UC_X86_REG_SS)} << 4) + (read_register(UC_X86_REG_ESP) & 0xFFFF);
  }
  void push(uint16_t value) {
    const uint32_t sp = (read_register(UC_X86_REG_ESP) - 2) & 0xFFFF;
    write_register(UC_X86_REG_ESP, sp);
    write_word(stack_top(), value);
  }

  // The word PUSHF left: an 8086 or 80186 has bits 12-15 set, a 286 in real mode clear.
  void answer_pushf() {
    const uint64_t at = stack_top();
    const uint16_t pushed = read_word(at);
    if (processor_ == Processor::k8086) write_word(at, pushed | kFlagsHighNibble);
    if (processor_ == Processor::k286) write_word(at, pushed & ~kFlagsHighNibble);
    ++result_.pushf_answers;
  }

  // A 286 meeting an instruction it lacks: INT 6 with the faulting instruction's address
  // on the stack, as the processor delivers it in real mode.
  void raise_invalid_opcode() {
    const uint32_t flags = read_register(UC_X86_REG_EFLAGS);
    const uint16_t cs = static_cast<uint16_t>(read_register(UC_X86_REG_CS));
    const uint16_t ip = static_cast<uint16_t>(read_register(UC_X86_REG_EIP));
    push(static_cast<uint16_t>(flags & ~kFlagsHighNibble));
    push(cs);
    push(ip);
    write_register(UC_X86_REG_EFLAGS, flags & ~(kInterruptFlag | kTrapFlag));
    const uint16_t handler_ip = read_word(kInvalidOpcodeVector * 4);
    const uint16_t handler_cs = read_word(kInvalidOpcodeVector * 4 + 2);
    ++result_.invalid_opcode_faults;
    result_.fault_handler_segments.push_back(handler_cs);
    resume_ = std::pair<uint16_t, uint16_t>(handler_cs, handler_ip);
    uc_emu_stop(uc_);  // the instruction the hook was called for does not run
  }

  struct Decoded {
    bool needs_386 = false;  // a 386 prefix or opcode
    bool needs_186 = false;  // an opcode the 8086 lacks
    bool is_pushf = false;
  };

  static Decoded decode(const std::array<uint8_t, kLongestInstruction>& bytes) {
    Decoded d;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); ++i) {
      const uint8_t b = bytes[i];
      if (b == 0x64 || b == 0x65 || b == 0x66 || b == 0x67) {
        d.needs_386 = true;
      } else if (b != 0x26 && b != 0x2E && b != 0x36 && b != 0x3E && b != 0xF0 && b != 0xF2 &&
                 b != 0xF3) {
        break;
      }
    }
    const uint8_t op = bytes[i];
    // 0F 00-06 are the 286's system instructions; the rest of 0F is the 386's.
    if (op == 0x0F && bytes[i + 1] > 0x06) d.needs_386 = true;
    if (op == 0x0F || (op >= 0x60 && op <= 0x6F) || op == 0xC0 || op == 0xC1 || op == 0xC8 ||
        op == 0xC9) {
      d.needs_186 = true;
    }
    d.is_pushf = op == kPushf && !d.needs_386;
    return d;
  }

  // The hooks are called from C: what they throw ends the run as a fault instead.
  template <typename Body>
  static void guarded(uc_engine* uc, void* user, Body body) {
    try {
      body();
    } catch (const std::exception& e) {
      static_cast<StartRun*>(user)->result_.faults.emplace_back(e.what());
      uc_emu_stop(uc);
    }
  }
  static void on_code(uc_engine* uc, uint64_t address, uint32_t /*size*/, void* user) {
    guarded(uc, user, [&] { step(uc, address, user); });
  }
  static void on_interrupt(uc_engine* uc, uint32_t vector, void* user) {
    guarded(uc, user, [&] { interrupt(uc, vector, user); });
  }

  static void step(uc_engine* uc, uint64_t address, void* user) {
    auto* self = static_cast<StartRun*>(user);
    RunResult& r = self->result_;
    if (++self->instructions_ > kInstructionLimit) {
      r.faults.emplace_back("no end within the instruction limit");
      uc_emu_stop(uc);
      return;
    }
    if (self->pushf_pending_) {
      self->pushf_pending_ = false;
      self->answer_pushf();
    }
    if (address == self->program_address_) {
      r.reached_program = true;
      uc_emu_stop(uc);
      return;
    }
    std::array<uint8_t, kLongestInstruction> bytes{};
    check(uc_mem_read(uc, address, bytes.data(), bytes.size()), "read code");
    const Decoded d = decode(bytes);
    if (self->processor_ == Processor::k8086 && (d.needs_386 || d.needs_186)) {
      std::ostringstream what;
      what << "an instruction the 8086 lacks at linear " << std::hex << address;
      r.faults.push_back(what.str());
    }
    if (self->processor_ == Processor::k286 && d.needs_386) {
      self->raise_invalid_opcode();
      return;
    }
    self->pushf_pending_ = d.is_pushf && self->processor_ != Processor::k386;
  }

  static void interrupt(uc_engine* uc, uint32_t vector, void* user) {
    auto* self = static_cast<StartRun*>(user);
    RunResult& r = self->result_;
    const uint32_t ax = self->read_register(UC_X86_REG_EAX) & 0xFFFF;
    if (vector == kDosVector && (ax >> 8) == 0x09) {
      const uint64_t at = (uint64_t{self->read_register(UC_X86_REG_DS)} << 4) +
                          (self->read_register(UC_X86_REG_EDX) & 0xFFFF);
      std::array<uint8_t, kLongestText> text{};
      check(uc_mem_read(uc, at, text.data(), text.size()), "read text");
      std::size_t length = 0;
      while (length < text.size() && text[length] != '$') ++length;
      if (length == text.size()) r.faults.emplace_back("INT 21h 09h text without '$'");
      r.printed.append(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
      return;
    }
    if (vector == kDosVector && (ax >> 8) == 0x4C) {
      r.exit_code = static_cast<int>(ax & 0xFF);
      uc_emu_stop(uc);
      return;
    }
    std::ostringstream what;
    what << "interrupt " << std::hex << vector << " with AX " << ax;
    r.faults.push_back(what.str());
    uc_emu_stop(uc);
  }

  Processor processor_;
  uint64_t program_address_;
  uc_engine* uc_ = nullptr;
  RunResult result_;
  uint32_t instructions_ = 0;
  bool pushf_pending_ = false;
  std::optional<std::pair<uint16_t, uint16_t>> resume_;  // CS, IP
};

struct DosProgram {
  const char* name;
  const char* exe;
  const char* map;
};
const DosProgram kTvk = {"TVK_EXE", TAVRIK_DOS_TVK_EXE, TAVRIK_DOS_TVK_MAP};
const DosProgram kTvkcfg = {"TVKCFG_EXE", TAVRIK_DOS_TVKCFG_EXE, TAVRIK_DOS_TVKCFG_MAP};

struct StartCase {
  DosProgram program;
  Processor processor;
};

// What a failure names the case by (the test name says the same).
// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.program.name << " on a " << processor_name(c.processor);
}

std::string case_name(const testing::TestParamInfo<StartCase>& info) {
  return std::string(info.param.program.name) + "_on_" + processor_name(info.param.processor);
}

RunResult run_start(const StartCase& c) {
  const MzProgram program = read_mz(read_file(c.program.exe));
  // The entry routine the start calls once the processor has passed and the program set up.
  const uint64_t entry = (uint64_t{static_cast<uint16_t>(kLoadSegment + program.cs)} << 4) +
                         symbol_offset(c.program.map, "real_run_program");
  StartRun run(c.processor, entry);
  return run.run(program);
}

std::string faults_text(const RunResult& r) {
  std::string text;
  for (const std::string& fault : r.faults) text += fault + "; ";
  return text;
}

class ProcessorRefused : public testing::TestWithParam<StartCase> {};

TEST_P(ProcessorRefused, PrintsTheMessageAndEndsWithCodeOneLeavingTheVectors) {
  const RunResult r = run_start(GetParam());
  EXPECT_TRUE(r.faults.empty()) << faults_text(r);
  EXPECT_GT(r.pushf_answers, 0);
  EXPECT_EQ(r.printed, kRefusal);
  EXPECT_EQ(r.exit_code, std::optional<int>(1));
  EXPECT_FALSE(r.reached_program);
  EXPECT_EQ(r.vectors_after, r.vectors_before) << "an interrupt vector was left changed";
  if (GetParam().processor == Processor::k286) {
    // The probe's fault went to the program's own handler, put in the vector for it.
    EXPECT_EQ(r.invalid_opcode_faults, 1);
    const std::vector<uint16_t> program_segment = {
        static_cast<uint16_t>(kLoadSegment + read_mz(read_file(GetParam().program.exe)).cs)};
    EXPECT_EQ(r.fault_handler_segments, program_segment);
  } else {
    EXPECT_EQ(r.invalid_opcode_faults, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(OlderThan386, ProcessorRefused,
                         testing::Values(StartCase{kTvk, Processor::k8086},
                                         StartCase{kTvk, Processor::k286},
                                         StartCase{kTvkcfg, Processor::k8086},
                                         StartCase{kTvkcfg, Processor::k286}),
                         case_name);

class ProcessorPassed : public testing::TestWithParam<StartCase> {};

TEST_P(ProcessorPassed, ReachesTheProgramWithoutTheMessage) {
  const RunResult r = run_start(GetParam());
  EXPECT_TRUE(r.faults.empty()) << faults_text(r);
  EXPECT_TRUE(r.reached_program);
  EXPECT_EQ(r.printed, "");
  EXPECT_EQ(r.exit_code, std::nullopt);
  EXPECT_EQ(r.vectors_after, r.vectors_before) << "an interrupt vector was left changed";
}

INSTANTIATE_TEST_SUITE_P(The386, ProcessorPassed,
                         testing::Values(StartCase{kTvk, Processor::k386},
                                         StartCase{kTvkcfg, Processor::k386}),
                         case_name);

}  // namespace
