// The INT 21h helpers the programs over DOS calls share (common/program_dos_*.h), called
// from a routine as the driver's start-up and status line call them: each gives DOS's
// answer and leaves every register of its caller as it was, the flags included.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/program_dos_calls.h"
#include "common/program_dos_clock.h"
#include "common/program_dos_system.h"
#include "support/dos_fixture.h"
#include "support/test_program.h"

namespace {

using platform::Cpu;
using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;
using testing_support::TestProgram;

// Runs a small table of helper calls inside an emulated routine and compares both their answers
// and the caller's registers. The test body stores a routine under index 1, points vector 61h at
// that routine's stub and raises the interrupt, so the helper runs on the emulated CPU. The
// routine fills the registers with markers, takes a text snapshot, runs the case's function and
// takes a second snapshot. The answer comes back through captured locals and is joined with the
// text in screen_ before the comparison.
constexpr int kHelperRoutine = 1;
constexpr uint8_t kHelperVector = 0x61;
// The vector the set-vector case overwrites. It must differ from kHelperVector, through which the
// routine itself is entered.
constexpr uint8_t kFreeVector = 0x66;

// Text rather than a struct compare, so that a failure shows every register by name. Thirteen
// fields of 8 characters, the flags' 6 and the closing zero make 111 bytes, which fit the buffer
// of 128.
std::string registers_text(const Registers& r) {
  char text[128];
  std::snprintf(text, sizeof text,
                "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X BP=%04X SP=%04X DS=%04X "
                "ES=%04X SS=%04X CS=%04X IP=%04X F=%04X",
                r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.sp, r.ds, r.es, r.ss, r.cs, r.ip,
                r.flags);
  return text;
}

std::string far_text(platform::FarPtr p) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", p.segment, p.offset);
  return text;
}

// The call is a plain function pointer, so the lambdas in the table must capture nothing; all they
// need comes through the Cpu.
struct HelperCase {
  const char* name;
  // Calls the helper inside the routine and tells its answer as text.
  std::string (*call)(Cpu& cpu);
  std::string answer;  // followed by what DOS printed
};

void PrintTo(const HelperCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramDosHelpersTest : public DosFixture,
                              public ::testing::WithParamInterface<HelperCase> {};

TEST_P(ProgramDosHelpersTest, AnswersAndKeepsTheCallersRegisters) {
  const HelperCase& c = GetParam();
  std::string answer;
  std::string before;
  std::string after;
  // The routine captures the three strings by reference, so it may run only while this test body
  // is on the stack, as it does in run_interrupt below.
  program_.set(kHelperRoutine, [&](Cpu& cpu) {
    // Values no helper passes to DOS, and a carry that DOS's answers would change.
    cpu.ax = 0x1111;
    cpu.bx = 0x2222;
    cpu.cx = 0x3333;
    cpu.dx = 0x4444;
    cpu.si = 0x5555;
    cpu.di = 0x6666;
    cpu.bp = 0x7777;
    cpu.ds = 0x1357;
    cpu.es = 0x2468;
    cpu.set_carry(true);
    // Taken after the markers are set and directly before the call, so SP, SS, CS and IP are
    // compared as well as the values set above.
    before = registers_text(cpu);
    answer = c.call(cpu);
    after = registers_text(cpu);
  });
  TestProgram::point_vector(*machine_, kHelperVector,
                            program_.place_stub(*machine_, kHelperRoutine));
  machine_->run_interrupt(kHelperVector, {});
  // Joining screen_ also checks the silent helpers: a character printed by one of them would break
  // the match.
  EXPECT_EQ(answer + screen_, c.answer);
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramDosHelpers, ProgramDosHelpersTest,
    ::testing::Values(HelperCase{"DisplayStringStopsAtTheDollar",
                                 [](Cpu& cpu) {
                                   const std::string text = "Tavrik$ not this";
                                   // The characters after the dollar are stored too, so a print
                                   // that ran past it would show " not this".
                                   for (std::size_t i = 0; i < text.size(); ++i) {
                                     cpu.write8(kDataSegment, static_cast<uint16_t>(0x100 + i),
                                                static_cast<uint8_t>(text[i]));
                                   }
                                   common::dos_display_string(cpu, {kDataSegment, 0x100});
                                   return std::string("printed ");
                                 },
                                 "printed Tavrik"},
                      HelperCase{"SetVectorIsWhatGetVectorAndTheTableHold",
                                 [](Cpu& cpu) {
                                   common::dos_set_vector(cpu, kFreeVector, {0x1234, 0x5678});
                                   // Reads the vector back twice, through DOS and straight from
                                   // the table. An entry takes 4 bytes, so vector 66h lies at
                                   // 0000:0198.
                                   return far_text(common::dos_get_vector(cpu, kFreeVector)) + " " +
                                          far_text(cpu.read_far(0, 4 * kFreeVector));
                                 },
                                 "1234:5678 1234:5678"},
                      HelperCase{"GetPspIsTheRunningProgramsPsp",
                                 [](Cpu& cpu) {
                                   // The two bytes CD 20 read as the little-endian word 20CDh.
                                   const uint16_t psp = common::dos_get_psp(cpu);
                                   // A PSP begins with INT 20h.
                                   return std::string(
                                              psp == machine::machine_of(cpu).dos().current_psp()
                                                  ? "current "
                                                  : "other ") +
                                          (cpu.read16(psp, 0) == 0x20CD ? "PSP" : "not a PSP");
                                 },
                                 "current PSP"},
                      HelperCase{"GetDateIsTheClocksDate",
                                 [](Cpu& cpu) {
                                   // DOS counts weekdays from Sunday as 0, so 2 is Tuesday.
                                   const common::DosDate d = common::dos_get_date(cpu);
                                   return std::to_string(d.year) + "-" + std::to_string(d.month) +
                                          "-" + std::to_string(d.day) + " weekday " +
                                          std::to_string(d.weekday);
                                 },
                                 "2026-12-22 weekday 2"},
                      HelperCase{"CloseOfAHandleNotOpenIsRefused",
                                 [](Cpu& cpu) {
                                   // On refusal value holds DOS's error code, and 6 is its code
                                   // for an invalid handle.
                                   const common::DosResult r = common::dos_close(cpu, 19);
                                   return std::string(r.ok ? "closed" : "error ") +
                                          std::to_string(r.value);
                                 },
                                 "error 6"}),
    [](const ::testing::TestParamInfo<HelperCase>& case_info) { return case_info.param.name; });

}  // namespace
