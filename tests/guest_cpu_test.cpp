// Guest code on the x86 processor: control passing between guest code and native
// routines both ways, hardware interrupts and HLT between guest instructions, faults of
// guest code, and what the machine records as not modelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "frontends/headless/headless.h"
#include "frontends/native_programs.h"
#include "machine/fault.h"
#include "machine/machine.h"
#include "support/test_program.h"

namespace {

using machine::Machine;
using platform::Cpu;
using platform::FarPtr;
using platform::Registers;
using testing_support::TestProgram;

constexpr uint16_t kGuestSegment = 0x2000;

class GuestCpuTest : public ::testing::Test {
 protected:
  GuestCpuTest() : machine_(config(), program_.programs()) { machine_.power_on(); }
  static machine::MachineConfig config() {
    machine::MachineConfig c;
    c.drive = std::filesystem::temp_directory_path();
    return c;
  }
  // Guest code at 2000:offset, reached through `vector`.
  void place_guest(uint8_t vector, uint16_t offset, const std::vector<uint8_t>& code) {
    machine_.memory().load(machine::linear(kGuestSegment, offset), code);
    TestProgram::point_vector(machine_, vector, {kGuestSegment, offset});
  }
  Registers run(uint8_t vector) {
    Registers in;
    in.flags = 0x0202;
    return machine_.run_interrupt(vector, in);
  }
  uint32_t guest_dword(uint16_t offset) const {
    const uint32_t at = machine::linear(kGuestSegment, offset);
    return machine_.memory().peek16(at) | static_cast<uint32_t>(machine_.memory().peek16(at + 2))
                                              << 16;
  }
  std::size_t logged(const std::string& entry) {
    const auto& e = machine_.unmodelled().entries();
    return static_cast<std::size_t>(std::count(e.begin(), e.end(), entry));
  }

  TestProgram program_;
  Machine machine_;
};

TEST_F(GuestCpuTest, GuestCallsNativeRoutineThatCallsGuestHandler) {
  // INT 61h, guest: MOV AX,1234h; IRET.
  place_guest(0x61, 0x0000, {0xB8, 0x34, 0x12, 0xCF});
  uint16_t seen_by_native = 0;
  program_.set(0, [&](Cpu& cpu) {
    cpu.interrupt(0x61);
    seen_by_native = cpu.ax;
    cpu.bx = 0x0BBB;
  });
  TestProgram::point_vector(machine_, 0x60, program_.place_stub(machine_, 0));
  // INT 62h, guest: INT 60h; ADD AX,1; IRET.
  place_guest(0x62, 0x0010, {0xCD, 0x60, 0x05, 0x01, 0x00, 0xCF});
  Registers out = run(0x62);
  EXPECT_EQ(seen_by_native, 0x1234);
  EXPECT_EQ(out.ax, 0x1235);
  EXPECT_EQ(out.bx, 0x0BBB);
  EXPECT_EQ(machine_.native_depth(), 0);
}

TEST_F(GuestCpuTest, GuestHookChainsToNativeHandlerByFarJump) {
  program_.set(1, [](Cpu& cpu) { cpu.bx = 0x4242; });
  FarPtr previous = program_.place_stub(machine_, 1);
  // INC WORD [CS:0060h]; JMP FAR [CS:0062h], the previous handler stored at 0062h.
  place_guest(0x64, 0x0040, {0x2E, 0xFF, 0x06, 0x60, 0x00, 0x2E, 0xFF, 0x2E, 0x62, 0x00});
  machine_.memory().poke16(machine::linear(kGuestSegment, 0x62), previous.offset);
  machine_.memory().poke16(machine::linear(kGuestSegment, 0x64), previous.segment);
  Registers out = run(0x64);
  run(0x64);
  EXPECT_EQ(out.bx, 0x4242);
  EXPECT_EQ(machine_.memory().peek16(machine::linear(kGuestSegment, 0x60)), 2);
}

TEST_F(GuestCpuTest, NativeHookPassesCallOnToGuestHandler) {
  machine_.memory().load(machine::linear(kGuestSegment, 0x80),
                         std::vector<uint8_t>{0xB9, 0x51, 0x51, 0xCF});  // MOV CX,5151h; IRET
  program_.set(2, [](Cpu& cpu) { cpu.jump_far_on_return({kGuestSegment, 0x80}); });
  TestProgram::point_vector(machine_, 0x65, program_.place_stub(machine_, 2));
  EXPECT_EQ(run(0x65).cx, 0x5151);
}

TEST_F(GuestCpuTest, UpperHalvesOfGuestRegistersSurviveNativeRoutines) {
  program_.set(3, [](Cpu& cpu) { cpu.ax = 0x9999; });
  TestProgram::point_vector(machine_, 0x60, program_.place_stub(machine_, 3));
  // MOV AX,2000h; MOV DS,AX; MOV EAX,12345678h; INT 60h; MOV [0100h],EAX; IRET
  place_guest(0x66, 0x0000,
              {0xB8, 0x00, 0x20, 0x8E, 0xD8, 0x66, 0xB8, 0x78, 0x56, 0x34, 0x12, 0xCD, 0x60, 0x66,
               0xA3, 0x00, 0x01, 0xCF});
  run(0x66);
  EXPECT_EQ(guest_dword(0x0100), 0x12349999u);
}

// Real-mode stack operations use SP alone: the upper half of ESP is guest code's too.
TEST_F(GuestCpuTest, UpperHalfOfEspSurvivesNativeRoutines) {
  program_.set(3, [](Cpu& cpu) { cpu.push(cpu.pop()); });
  TestProgram::point_vector(machine_, 0x60, program_.place_stub(machine_, 3));
  // MOV AX,2000h; MOV DS,AX; MOV EAX,ESP; OR EAX,12340000h; MOV ESP,EAX; INT 60h;
  // MOV [0100h],ESP; MOVZX ESP,SP; IRET
  place_guest(0x66, 0x0000, {0xB8, 0x00, 0x20, 0x8E, 0xD8, 0x66, 0x89, 0xE0, 0x66, 0x0D,
                             0x00, 0x00, 0x34, 0x12, 0x66, 0x89, 0xC4, 0xCD, 0x60, 0x66,
                             0x89, 0x26, 0x00, 0x01, 0x66, 0x0F, 0xB7, 0xE4, 0xCF});
  run(0x66);
  EXPECT_EQ(guest_dword(0x0100) >> 16, 0x1234u);
}

TEST_F(GuestCpuTest, FifteenByteInstructionRuns) {
  // 12 CS prefixes, MOV AX,1234h: an instruction of 15 bytes; then IRET.
  place_guest(0x68, 0x0000,
              {0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0xB8, 0x34,
               0x12, 0xCF});
  EXPECT_EQ(run(0x68).ax, 0x1234);
}

// Waits for the tick count to change, up to 64 * 65,535 rounds of a three-instruction
// loop (about eight timer ticks at the default speed); DI=1 when it did.
std::vector<uint8_t> tick_wait(bool interrupts_enabled) {
  return {interrupts_enabled ? uint8_t{0xFB} : uint8_t{0xFA},  // STI or CLI
          0xB8,
          0x40,
          0x00,  // MOV AX,0040h
          0x8E,
          0xD8,  // MOV DS,AX
          0x8B,
          0x1E,
          0x6C,
          0x00,  // MOV BX,[006Ch]
          0x31,
          0xFF,  // XOR DI,DI
          0xBA,
          0x40,
          0x00,  // MOV DX,64
          0xB9,
          0xFF,
          0xFF,  // MOV CX,FFFFh
          0x3B,
          0x1E,
          0x6C,
          0x00,  // again: CMP BX,[006Ch]
          0x75,
          0x06,  // JNE changed
          0xE2,
          0xF8,  // LOOP again
          0x4A,  // DEC DX
          0x75,
          0xF5,   // JNZ again
          0xCF,   // IRET
          0x47,   // changed: INC DI
          0xCF};  // IRET
}

TEST_F(GuestCpuTest, TimerInterruptsAreTakenBetweenGuestInstructionsOnlyWithIfSet) {
  place_guest(0x67, 0x0000, tick_wait(true));
  EXPECT_EQ(run(0x67).di, 1);
  place_guest(0x67, 0x0000, tick_wait(false));
  const uint64_t ticks_before = machine_.ticks_elapsed();
  EXPECT_EQ(run(0x67).di, 0);
  EXPECT_GE(machine_.ticks_elapsed(), ticks_before + 1);  // time went on all the same
}

TEST_F(GuestCpuTest, HltSleepsUntilTheNextInterruptInFewInstructions) {
  place_guest(0x68, 0x0000, {0xFB, 0xF4, 0xCF});  // STI; HLT; IRET
  const uint64_t tick = machine_.ticks_elapsed();
  const uint64_t instructions = machine_.guest_instructions();
  run(0x68);
  EXPECT_EQ(machine_.ticks_elapsed(), tick + 1);
  EXPECT_LT(machine_.guest_instructions() - instructions, 10u);
}

TEST_F(GuestCpuTest, SameGuestCodeTakesTheSameVirtualTimeOnEveryRun) {
  place_guest(0x67, 0x0000, tick_wait(true));
  run(0x67);
  const uint64_t first = machine_.clock();
  Machine again(config(), program_.programs());
  again.power_on();
  again.memory().load(machine::linear(kGuestSegment, 0), tick_wait(true));
  TestProgram::point_vector(again, 0x67, {kGuestSegment, 0});
  Registers in;
  in.flags = 0x0202;
  again.run_interrupt(0x67, in);
  EXPECT_EQ(again.clock(), first);
}

struct GuestFaultCase {
  const char* name;
  std::vector<uint8_t> code;  // placed at 2000:0010
  const char* message;        // part of the fault's message
};

// `count` copies of a prefix byte, then NOP.
std::vector<uint8_t> prefixed_nop(uint8_t prefix, std::size_t count) {
  std::vector<uint8_t> code(count, prefix);
  code.push_back(0x90);
  return code;
}

class GuestFaultTest : public GuestCpuTest, public ::testing::WithParamInterface<GuestFaultCase> {};

TEST_P(GuestFaultTest, StopsTheMachineNamingCsIp) {
  place_guest(0x69, 0x0010, GetParam().code);
  try {
    run(0x69);
    FAIL() << "no fault";
  } catch (const machine::MachineFault& f) {
    EXPECT_NE(std::string(f.what()).find(GetParam().message), std::string::npos) << f.what();
  }
  EXPECT_EQ(machine_.native_depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GuestFaultTest,
    ::testing::Values(
        GuestFaultCase{"invalid_opcode", {0x90, 0x0F, 0x0B}, "invalid opcode at 2000:0011"},
        GuestFaultCase{"jump_into_empty_memory",
                       {0xEA, 0x00, 0x00, 0x00, 0x70},  // JMP 7000:0000, nothing there
                       "empty memory at 7000:0000"},
        // 200 REP prefixes: decoding them all overran the interpreter's own buffers
        GuestFaultCase{"two_hundred_prefixes", prefixed_nop(0xF3, 200),
                       "longer than 15 bytes at 2000:0010"},
        GuestFaultCase{"sixteen_lock_prefixes", prefixed_nop(0xF0, 16),
                       "longer than 15 bytes at 2000:0010"},
        // FE 38 and then no valid stub: once the machine ran it as a stub again and again
        GuestFaultCase{
            "fe38_that_is_no_stub", {0xFE, 0x38, 0x02, 0x01, 0x40}, "invalid opcode at 2000:0010"},
        GuestFaultCase{"code_in_the_video_window",
                       {0xEA, 0x00, 0x00, 0x00, 0xB8},  // JMP B800:0000
                       "cannot reach (the video window's code, or past the address space) at "
                       "B800:0000"},
        // MOV EBX,00200000h; MOV AL,[EBX]: 2 MiB, past the 1 MiB wrap
        GuestFaultCase{"read_past_the_address_space",
                       {0x66, 0xBB, 0x00, 0x00, 0x20, 0x00, 0x67, 0x8A, 0x03},
                       "cannot reach (the video window's code, or past the address space) at "
                       "2000:0016"},
        GuestFaultCase{"halt_with_interrupts_disabled",
                       {0xFA, 0xF4},
                       "halted with interrupts disabled at 2000:0012"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// How the machine's own code may rewrite bytes guest code has already run.
struct NativeWriteCase {
  const char* name;
  // Puts `code` at 2000:0000 from a native routine (or as the machine loads a program).
  std::function<void(Machine&, Cpu&, const std::vector<uint8_t>&)> write;
};

class NativeWriteTest : public GuestCpuTest,
                        public ::testing::WithParamInterface<NativeWriteCase> {};

// MOV AX,imm16; IRET, the immediate differing between the two.
std::vector<uint8_t> load_ax(uint16_t value) {
  return {0xB8, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), 0xCF};
}

TEST_P(NativeWriteTest, GuestCodeRunsWhatTheMachineWroteOverIt) {
  place_guest(0x6C, 0x0000, load_ax(0x1111));
  ASSERT_EQ(run(0x6C).ax, 0x1111);
  const std::vector<uint8_t> next = load_ax(0x2222);
  program_.set(4, [&](Cpu& cpu) { GetParam().write(machine_, cpu, next); });
  TestProgram::point_vector(machine_, 0x6D, program_.place_stub(machine_, 4));
  run(0x6D);
  EXPECT_EQ(run(0x6C).ax, 0x2222);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, NativeWriteTest,
    ::testing::Values(NativeWriteCase{"program_load",
                                      [](Machine& m, Cpu&, const std::vector<uint8_t>& code) {
                                        m.memory().load(machine::linear(kGuestSegment, 0), code);
                                      }},
                      NativeWriteCase{"byte_writes",
                                      [](Machine&, Cpu& cpu, const std::vector<uint8_t>& code) {
                                        for (std::size_t i = 0; i < code.size(); ++i) {
                                          cpu.write8(kGuestSegment, static_cast<uint16_t>(i),
                                                     code[i]);
                                        }
                                      }},
                      NativeWriteCase{"word_write",
                                      [](Machine&, Cpu& cpu, const std::vector<uint8_t>& code) {
                                        cpu.write16(
                                            kGuestSegment, 1,
                                            static_cast<uint16_t>(code[1] | (code[2] << 8)));
                                      }},
                      NativeWriteCase{"block_write",
                                      [](Machine&, Cpu& cpu, const std::vector<uint8_t>& code) {
                                        cpu.write_block(kGuestSegment, 0, code);
                                      }},
                      NativeWriteCase{"block_move",
                                      [](Machine& m, Cpu& cpu, const std::vector<uint8_t>& code) {
                                        m.memory().load(machine::linear(kGuestSegment, 0x400),
                                                        code);
                                        cpu.move_block({kGuestSegment, 0x400}, {kGuestSegment, 0},
                                                       static_cast<uint16_t>(code.size()));
                                      }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(GuestCpuTest, AWriteBeyondTheBlockWhereCodeBeganIsSeenToo) {
  // JMP NEAR at 2000:00FE, whose displacement's high byte lies in the next 256-byte block,
  // where no instruction has begun: FFEFh jumps back to 00F0h, 00EFh on to 01F0h.
  place_guest(0x6F, 0x00FE, {0xE9, 0xEF, 0xFF});
  machine_.memory().load(machine::linear(kGuestSegment, 0x00F0), load_ax(0x1111));
  machine_.memory().load(machine::linear(kGuestSegment, 0x01F0), load_ax(0x2222));
  ASSERT_EQ(run(0x6F).ax, 0x1111);
  program_.set(5, [](Cpu& cpu) { cpu.write8(kGuestSegment, 0x0100, 0x00); });
  TestProgram::point_vector(machine_, 0x6D, program_.place_stub(machine_, 5));
  run(0x6D);
  EXPECT_EQ(run(0x6F).ax, 0x2222);
}

TEST_F(GuestCpuTest, GuestWriteToRomChangesNothing) {
  // MOV AX,F000h; MOV DS,AX; MOV BYTE [FFF5h],'X'; MOV AL,[FFF5h]; IRET: the BIOS date's
  // first character is still there.
  place_guest(0x6E, 0x0000,
              {0xB8, 0x00, 0xF0, 0x8E, 0xD8, 0xC6, 0x06, 0xF5, 0xFF, 0x58, 0xA0, 0xF5, 0xFF, 0xCF});
  EXPECT_EQ(run(0x6E).ax & 0xFF, '1');
  EXPECT_EQ(machine_.memory().peek(0xFFFF5), '1');
}

struct CpuSpeedCase {
  const char* name;
  uint64_t instructions_per_second;
};

class GuestSpeedTest : public ::testing::TestWithParam<CpuSpeedCase> {};

TEST_P(GuestSpeedTest, GuestInstructionsTakeTheTimeOfTheSetSpeed) {
  TestProgram program;
  machine::MachineConfig c;
  c.drive = std::filesystem::temp_directory_path();
  c.cpu_speed = GetParam().instructions_per_second;
  Machine m(c, program.programs());
  m.power_on();
  // MOV CX,FFFFh; again: NOP; LOOP again; IRET, with interrupts off.
  m.memory().load(machine::linear(kGuestSegment, 0),
                  std::vector<uint8_t>{0xB9, 0xFF, 0xFF, 0x90, 0xE2, 0xFD, 0xCF});
  TestProgram::point_vector(m, 0x60, {kGuestSegment, 0});
  Registers in;  // IF clear: no timer tick's own work among the guest time
  const uint64_t instructions_before = m.guest_instructions();
  const uint64_t clock_before = m.clock();
  m.run_interrupt(0x60, in);
  const uint64_t instructions = m.guest_instructions() - instructions_before;
  EXPECT_EQ(instructions, 2u + 2u * 0xFFFF);
  const double expected_clocks = static_cast<double>(instructions) * machine::kPitHz /
                                 static_cast<double>(GetParam().instructions_per_second);
  // Beyond the guest time: the native call path's few accesses.
  EXPECT_NEAR(static_cast<double>(m.clock() - clock_before), expected_clocks, 64.0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, GuestSpeedTest,
                         ::testing::Values(CpuSpeedCase{"xt", machine::kCpuSpeedXt},
                                           CpuSpeedCase{"at_286", machine::kCpuSpeed286},
                                           CpuSpeedCase{"i486", machine::kCpuSpeed486},
                                           CpuSpeedCase{"one_million", 1'000'000}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

struct CpuSpeedTextCase {
  const char* name;
  const char* text;
  std::optional<uint64_t> speed;
};

class CpuSpeedTextTest : public ::testing::TestWithParam<CpuSpeedTextCase> {};

TEST_P(CpuSpeedTextTest, ReadsPresetsAndNumbers) {
  EXPECT_EQ(machine::cpu_speed_from_text(GetParam().text), GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CpuSpeedTextTest,
    ::testing::Values(CpuSpeedTextCase{"xt", "xt", machine::kCpuSpeedXt},
                      CpuSpeedTextCase{"preset_486", "486", machine::kCpuSpeed486},
                      CpuSpeedTextCase{"max", "max", machine::kHostCpuSpeed},
                      CpuSpeedTextCase{"number", "4770000", 4'770'000},
                      CpuSpeedTextCase{"too_slow", "999", std::nullopt},
                      CpuSpeedTextCase{"too_fast", "10000000001", std::nullopt},
                      CpuSpeedTextCase{"trailing_text", "486dx", std::nullopt},
                      CpuSpeedTextCase{"empty", "", std::nullopt}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(DamagedDriverTest, AStubWithADamagedReturnByteStopsTheBootNamingCsIp) {
  // The ready drive with TVK.EXE's routine stubs damaged as one bad byte does it: each
  // IRET (CFh) made INC AX (40h), so FE 38 is followed by no valid stub. The boot once
  // spun at the first it ran for a minute of virtual time.
  namespace fs = std::filesystem;
  const fs::path drive = fs::temp_directory_path() /
                         ("tavrik-damaged-driver-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(drive);
  fs::copy(TAVRIK_BUILT_DRIVE, drive, fs::copy_options::recursive);
  std::string image;
  {
    std::ifstream in(drive / "TVK.EXE", std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string stub_start = {'\xFE', '\x38', static_cast<char>(platform::kDriverProgramId)};
  int damaged = 0;
  for (std::size_t at = image.find(stub_start); at != std::string::npos && at + 4 < image.size();
       at = image.find(stub_start, at + 1)) {
    if (image[at + 4] != '\xCF') continue;
    image[at + 4] = '\x40';
    ++damaged;
  }
  ASSERT_GT(damaged, 0);
  std::ofstream(drive / "TVK.EXE", std::ios::binary | std::ios::trunc) << image;

  machine::MachineConfig c;
  c.drive = drive;
  Machine m(c, frontends::native_programs());
  std::ostringstream out;
  const frontends::headless::ScriptRun run =
      frontends::headless::run_script(m, frontends::headless::parse_script("screen\n").lines, out);
  fs::remove_all(drive);
  EXPECT_TRUE(run.result.faulted);
  EXPECT_NE(run.result.fault_message.find("invalid opcode at "), std::string::npos)
      << run.result.fault_message;
}

TEST_F(GuestCpuTest, UnmodelledPortsAndServicesAreLoggedOncePerKind) {
  // MOV DX,02F8h; IN AL,DX; IN AL,DX; OUT DX,AL; MOV AH,55h; INT 16h; INT 16h; IRET
  place_guest(0x6A, 0x0000,
              {0xBA, 0xF8, 0x02, 0xEC, 0xEC, 0xEE, 0xB4, 0x55, 0xCD, 0x16, 0xCD, 0x16, 0xCF});
  run(0x6A);
  run(0x6A);
  EXPECT_EQ(logged("port 02F8h read: no device there (reads FFh)"), 1u);
  EXPECT_EQ(logged("port 02F8h written: no device there"), 1u);
  EXPECT_EQ(logged("INT 16h AH=55h: function not supported"), 1u);
}

TEST_F(GuestCpuTest, ReadingThePitModePortGivesFfh) {
  // IN AL,43h; MOV BL,AL; IRET. (The mode port once indexed a fourth counter that is not
  // there, writing past the timer's counters.)
  place_guest(0x6B, 0x0000, {0xE4, 0x43, 0x88, 0xC3, 0xCF});
  EXPECT_EQ(run(0x6B).bx & 0xFF, 0xFF);
  EXPECT_EQ(logged("PIT: read of the mode port 43h (reads FFh)"), 1u);
}

}  // namespace
