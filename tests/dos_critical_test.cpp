// Critical errors: a printer reporting trouble under DOS output becomes INT 24h with the
// device's header, and the handler's answer is honoured; DOS's own handler asks.
#include <gtest/gtest.h>

#include <string>

#include "machine/bios/bios.h"
#include "support/dos_fixture.h"

namespace {

using platform::Cpu;
using platform::Registers;
using testing_support::DosFixture;
using testing_support::keys_of;
using testing_support::TestProgram;

constexpr int kPrinterRoutine = 1;
constexpr int kCriticalRoutine = 2;
constexpr uint8_t kOutOfPaper = 0x20;
constexpr uint8_t kReady = 0x90;

class DosCriticalTest : public DosFixture {
 protected:
  DosCriticalTest() {
    // A printer out of paper for the first `failures_` bytes.
    program_.set(kPrinterRoutine, [this](Cpu& cpu) {
      ++printer_calls_;
      bool fails = failures_ > 0;
      if (fails) --failures_;
      if (!fails) printed_ += static_cast<char>(cpu.al());
      cpu.set_ah(fails ? kOutOfPaper : kReady);
    });
    TestProgram::point_vector(*machine_, 0x17, program_.place_stub(*machine_, kPrinterRoutine));
  }

  void answer_with(uint8_t answer) {
    program_.set(kCriticalRoutine, [this, answer](Cpu& cpu) {
      seen_ = cpu;
      for (uint16_t i = 0; i < 8; ++i) {
        header_name_ +=
            static_cast<char>(cpu.read8(cpu.bp, static_cast<uint16_t>(cpu.si + 10 + i)));
      }
      header_attributes_ = cpu.read16(cpu.bp, static_cast<uint16_t>(cpu.si + 4));
      critical_flag_ = cpu.read8(0x00E0, 0x0000);
      ++handler_calls_;
      cpu.set_al(answer);
    });
    TestProgram::point_vector(*machine_, 0x24, program_.place_stub(*machine_, kCriticalRoutine));
  }

  int failures_ = 0;
  int printer_calls_ = 0;
  int handler_calls_ = 0;
  std::string printed_;
  Registers seen_;
  std::string header_name_;
  uint16_t header_attributes_ = 0;
  uint8_t critical_flag_ = 0;
};

TEST_F(DosCriticalTest, PrinterTroubleCallsInt24hWithTheDevice) {
  answer_with(1);  // retry
  failures_ = 1;
  Registers out = write_handle(4, {'P'});
  EXPECT_FALSE(out.carry());
  EXPECT_EQ(out.ax, 1);
  EXPECT_EQ(printed_, "P");
  EXPECT_EQ(printer_calls_, 2);
  EXPECT_EQ(seen_.ah(), 0xB9);       // character device, fail/retry/ignore allowed, writing
  EXPECT_EQ(seen_.di & 0xFF, 0x09);  // printer out of paper
  EXPECT_EQ(header_name_, "PRN     ");
  EXPECT_EQ(header_attributes_ & 0x8000, 0x8000);
  EXPECT_EQ(critical_flag_, 1);
  EXPECT_EQ(memory().peek(machine::linear(0x00E0, 0x0000)), 0);  // cleared afterwards
}

struct AnswerCase {
  const char* name;
  uint8_t answer;
  bool carry;
  uint16_t ax;
  std::string printed;
};

class CriticalAnswerTest : public DosCriticalTest,
                           public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CriticalAnswerTest, TheAnswerDecidesWhatTheCallReturns) {
  const AnswerCase& c = GetParam();
  answer_with(c.answer);
  failures_ = 1;
  Registers out = write_handle(4, {'a', 'b'});
  EXPECT_EQ(out.carry(), c.carry);
  EXPECT_EQ(out.ax, c.ax);
  EXPECT_EQ(printed_, c.printed);
  EXPECT_EQ(handler_calls_, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, CriticalAnswerTest,
                         ::testing::Values(AnswerCase{"Ignore", 0, false, 2, "b"},
                                           AnswerCase{"Retry", 1, false, 2, "ab"},
                                           AnswerCase{"Fail", 3, true, 0x53, ""}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(DosCriticalTest, FailIsReportedByExtendedError) {
  answer_with(3);
  failures_ = 1;
  int21(0x0500, 0, 0, 'x');
  Registers e = int21(0x5900, 0);
  EXPECT_EQ(e.ax, 0x53);
  EXPECT_EQ(printer_calls_, 1);
}

TEST_F(DosCriticalTest, AbortEndsTheProgramWithType2) {
  answer_with(2);
  failures_ = 1;
  bool after = false;
  program_.set(testing_support::kChildEntryRoutine, [&](Cpu& cpu) {
    int21(cpu, Registers{.ax = 0x0500, .dx = 'x'});
    after = true;
  });
  write_child("CHILD.COM");
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_FALSE(after);
  EXPECT_EQ(int21(0x4D00).ax, 0x0200);
}

TEST_F(DosCriticalTest, DossOwnHandlerNamesTheErrorAndAsks) {
  failures_ = 1;
  keys_ = keys_of("xi");  // not an answer, then Ignore
  Registers out = int21(0x0500, 0, 0, 'q');
  EXPECT_FALSE(out.carry());
  EXPECT_EQ(screen_,
            "\r\nPrinter out of paper error writing device PRN\r\n"
            "Abort, Retry, Ignore, Fail?x\r\n\r\n"
            "Abort, Retry, Ignore, Fail?i\r\n\r\n");
  EXPECT_EQ(printed_, "");
}

TEST_F(DosCriticalTest, PrinterOutputReachesInt17hOneCallPerByte) {
  int21(0x0500, 0, 0, 'h');
  write_handle(4, {'e', 'y'});
  EXPECT_EQ(printed_, "hey");
  EXPECT_EQ(printer_calls_, 3);
}

}  // namespace
