// Critical errors: a printer reporting trouble under DOS output, or drive C: failing a
// read or write of file data, becomes INT 24h with the device's header, and the
// handler's answer is honoured; DOS's own handler asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/bios/bios.h"
#include "machine/dos/host_drive.h"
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
      // A retry that never ends would hang the test: after ten, fail.
      cpu.set_al(handler_calls_ > 10 ? 3 : answer);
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

// The function fails with "fail on INT 24h"; 59h tells what the device reported.
TEST_F(DosCriticalTest, FailIsReportedByExtendedErrorAsTheDevicesError) {
  answer_with(3);
  failures_ = 1;
  int21(0x0500, 0, 0, 'x');
  Registers e = int21(0x5900, 0);
  EXPECT_EQ(e.ax, 0x1C);    // printer out of paper
  EXPECT_EQ(e.ch(), 0x04);  // a serial device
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

// Drive C: failing under a file's data: the disk's own bits in AH, the drive in AL.
class DiskCriticalTest : public DosCriticalTest {
 protected:
  DiskCriticalTest() {
    write_host_file("DATA.TXT", "contents");
    handle_ = create_path("NEW.TXT").ax;
  }
  void set_faults(bool write_protected, uint32_t not_ready) {
    machine::DriveFaults faults;
    faults.write_protected = write_protected;
    faults.not_ready_accesses = not_ready;
    dos().drive().set_faults(faults);
  }
  std::string written() {
    int21(0x3E00, handle_);
    auto bytes = read_host_file("NEW.TXT");
    return {bytes.begin(), bytes.end()};
  }
  uint16_t handle_ = 0;
};

TEST_F(DiskCriticalTest, AWriteProtectedDiskCallsInt24hWithTheDriveAndTheDataArea) {
  answer_with(3);
  set_faults(true, 0);
  Registers out = write_handle(handle_, {'a', 'b'});
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(out.ax, 0x53);
  EXPECT_EQ(handler_calls_, 1);
  EXPECT_EQ(seen_.ah(), 0x3F);  // data area, writing, fail/retry/ignore allowed
  EXPECT_EQ(seen_.al(), 2);     // C:
  EXPECT_EQ(seen_.di & 0xFF, 0x00);
  EXPECT_EQ(header_attributes_ & 0x8000, 0);  // a block device
  EXPECT_EQ(critical_flag_, 1);
  Registers e = int21(0x5900, 0);
  EXPECT_EQ(e.ax, 0x13);    // write protect
  EXPECT_EQ(e.ch(), 0x02);  // a block device
  EXPECT_EQ(written(), "");
}

TEST_F(DiskCriticalTest, ADriveNotReadyForAReadIsAskedAboutReading) {
  answer_with(3);
  Registers opened = open_path("DATA.TXT", 0);
  set_faults(false, 5);
  Registers out = read_handle(opened.ax, 8);
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(out.ax, 0x53);
  EXPECT_EQ(seen_.ah(), 0x3E);  // data area, reading
  EXPECT_EQ(seen_.di & 0xFF, 0x02);
  EXPECT_EQ(int21(0x5900, 0).ax, 0x15);
}

struct DiskAnswerCase {
  const char* name;
  uint8_t answer;
  bool carry;
  uint16_t ax;
  std::string file;
};

class DiskAnswerTest : public DiskCriticalTest,
                       public ::testing::WithParamInterface<DiskAnswerCase> {};

// Not ready once: a retry finds the drive ready; the other answers leave the data out.
TEST_P(DiskAnswerTest, TheAnswerDecidesWhatTheWriteReturns) {
  const DiskAnswerCase& c = GetParam();
  answer_with(c.answer);
  set_faults(false, 1);
  Registers out = write_handle(handle_, {'o', 'k'});
  EXPECT_EQ(out.carry(), c.carry);
  EXPECT_EQ(out.ax, c.ax);
  EXPECT_EQ(handler_calls_, 1);
  EXPECT_EQ(written(), c.file);
}

INSTANTIATE_TEST_SUITE_P(Answers, DiskAnswerTest,
                         ::testing::Values(DiskAnswerCase{"Ignore", 0, false, 2, ""},
                                           DiskAnswerCase{"Retry", 1, false, 2, "ok"},
                                           DiskAnswerCase{"Fail", 3, true, 0x53, ""}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(DiskCriticalTest, AbortEndsTheProgramWithType2AndClosesItsFiles) {
  answer_with(2);
  bool after = false;
  program_.set(testing_support::kChildEntryRoutine, [&](Cpu& cpu) {
    put_string(0x0300, "CHILD.TXT");
    Registers created = int21(
        cpu, Registers{.ax = 0x3C00, .cx = 0, .dx = 0x0300, .ds = testing_support::kDataSegment});
    set_faults(true, 0);
    int21(cpu, Registers{.ax = 0x4000,
                         .bx = created.ax,
                         .cx = 4,
                         .dx = 0x1000,
                         .ds = testing_support::kDataSegment});
    after = true;
  });
  write_child("CHILD.COM");
  ASSERT_FALSE(exec("CHILD.COM").carry());
  EXPECT_FALSE(after);
  EXPECT_EQ(int21(0x4D00).ax, 0x0200);
  set_faults(false, 0);
  // Closed when the program ended: an open file could not be deleted.
  EXPECT_FALSE(int21(0x4100, 0, 0, put_string(0x0300, "CHILD.TXT").offset).carry());
}

// With no program but DOS itself running there is nothing to end: abort fails the call.
TEST_F(DiskCriticalTest, AbortWithNoProgramToEndFailsTheCall) {
  answer_with(2);
  set_faults(true, 0);
  Registers out = write_handle(handle_, {'x'});
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(out.ax, 0x53);
}

TEST_F(DiskCriticalTest, DossOwnHandlerNamesTheDriveAndAsks) {
  set_faults(false, 2);
  keys_ = keys_of("rf");
  Registers out = write_handle(handle_, {'z'});
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(screen_,
            "\r\nNot ready writing drive C\r\n"
            "Abort, Retry, Ignore, Fail?r\r\n\r\n"
            "\r\nNot ready writing drive C\r\n"
            "Abort, Retry, Ignore, Fail?f\r\n\r\n");
}

// A write-protected disk refuses a change of a directory (here a new file): no ignore
// is allowed there, and a retry makes the whole call again.
TEST_F(DiskCriticalTest, ADirectoryChangeOnAWriteProtectedDiskAllowsNoIgnore) {
  answer_with(0);  // ignore: DOS fails the call instead
  set_faults(true, 0);
  Registers out = create_path("OTHER.TXT");
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(out.ax, 0x53);
  EXPECT_EQ(seen_.ah(), 0x1D);  // directory area, writing, fail and retry allowed
  EXPECT_EQ(seen_.di & 0xFF, 0x00);
  EXPECT_EQ(int21(0x5900, 0).ax, 0x13);
  EXPECT_FALSE(std::filesystem::exists(drive_ / "OTHER.TXT"));
}

TEST_F(DiskCriticalTest, ARetryAfterTheTabIsMovedMakesTheCallAgain) {
  set_faults(true, 0);
  program_.set(kCriticalRoutine, [this](Cpu& cpu) {
    ++handler_calls_;
    set_faults(false, 0);  // the user takes the disk's write protection off
    cpu.set_al(1);
  });
  TestProgram::point_vector(*machine_, 0x24, program_.place_stub(*machine_, kCriticalRoutine));
  put_string(0, "DATA.TXT");
  Registers out = int21(0x4100, 0, 0, 0);
  EXPECT_FALSE(out.carry());
  EXPECT_EQ(handler_calls_, 1);
  EXPECT_FALSE(std::filesystem::exists(drive_ / "DATA.TXT"));
}

TEST_F(DiskCriticalTest, AnFcbDeleteOnAWriteProtectedDiskFailsWithFF) {
  answer_with(3);
  set_faults(true, 0);
  std::vector<uint8_t> fcb(37, 0);
  const std::string name = "DATA    TXT";
  std::copy(name.begin(), name.end(), fcb.begin() + 1);
  put_bytes(0x0400, fcb);
  Registers r;
  r.ax = 0x1300;
  r.ds = testing_support::kDataSegment;
  r.dx = 0x0400;
  EXPECT_EQ(int21(r).ax & 0xFF, 0xFF);
  EXPECT_EQ(handler_calls_, 1);
  EXPECT_EQ(int21(0x5900, 0).ax, 0x13);
  EXPECT_TRUE(std::filesystem::exists(drive_ / "DATA.TXT"));
}

TEST_F(DiskCriticalTest, DossOwnHandlerOffersNoIgnoreForADirectory) {
  set_faults(true, 0);
  keys_ = keys_of("if");  // not an answer here, then Fail
  put_string(0, "NEWDIR");
  EXPECT_TRUE(int21(0x3900, 0, 0, 0).carry());
  EXPECT_EQ(screen_,
            "\r\nWrite protect error writing drive C\r\n"
            "Abort, Retry, Fail?i\r\n\r\n"
            "Abort, Retry, Fail?f\r\n\r\n");
}

// A file opened by 6Ch with BH=20h gets its disk errors back instead of INT 24h.
TEST_F(DiskCriticalTest, AFileOpenedToGetItsErrorsBackIsNotAskedAbout) {
  answer_with(1);
  put_string(0, "DATA.TXT");
  Registers open;
  open.ax = 0x6C00;
  open.bx = 0x2001;  // write only, errors returned
  open.dx = 0x0001;  // open it when it is there
  open.ds = testing_support::kDataSegment;
  open.si = 0;
  Registers opened = int21(open);
  ASSERT_FALSE(opened.carry());
  set_faults(true, 0);
  Registers out = write_handle(opened.ax, std::vector<uint8_t>(512, 'w'));
  EXPECT_TRUE(out.carry());
  EXPECT_EQ(out.ax, 0x13);  // write protect
  EXPECT_EQ(handler_calls_, 0);
  EXPECT_EQ(int21(0x5900, 0).ax, 0x13);
  EXPECT_EQ(written(), "");  // NEW.TXT, the fixture's, untouched
}

}  // namespace
