// A host that runs out of room for file data (its disk full, the user's quota used up,
// a file that may grow no further) is a full disk to DOS: the write ends short, with no
// critical error and no carry, and the file holds exactly the bytes the count says. Only
// a real device error of the host is DOS's write fault.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <string>

#include "support/dos_fixture.h"

namespace {

using machine::DriveFaults;
using machine::HostWriteError;
using platform::Registers;
using testing_support::DosFixture;

struct HostErrorCase {
  const char* name;
  int error;
  bool critical;  // a write fault for INT 24h rather than a full disk
};

void PrintTo(const HostErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class DosHostFullTest : public DosFixture, public ::testing::WithParamInterface<HostErrorCase> {
 protected:
  // An INT 24h handler that answers "fail" and counts its calls.
  void fail_critical_errors() {
    program_.set(1, [this](platform::Cpu& cpu) {
      ++critical_calls_;
      cpu.set_al(3);
    });
    testing_support::TestProgram::point_vector(*machine_, 0x24, program_.place_stub(*machine_, 1));
  }
  int critical_calls_ = 0;
};

TEST_P(DosHostFullTest, AHostWithoutRoomCutsTheWriteShortAndAnyOtherErrorIsAWriteFault) {
  const HostErrorCase& c = GetParam();
  fail_critical_errors();
  DriveFaults faults;
  faults.host_write_error = HostWriteError{1024 + 100, c.error};  // inside the third sector
  dos().drive().set_faults(faults);
  Registers create = create_path("NEW.TXT");
  ASSERT_FALSE(create.carry());
  const uint16_t h = create.ax;
  Registers w = write_handle(h, std::vector<uint8_t>(2000, 'a'));
  if (c.critical) {
    EXPECT_TRUE(w.carry());
    EXPECT_EQ(critical_calls_, 1);
  } else {
    EXPECT_FALSE(w.carry());
    EXPECT_EQ(w.ax, 1024);  // the whole sectors the host took
    EXPECT_EQ(critical_calls_, 0);
    Registers end = int21(0x4201, h, 0, 0);
    EXPECT_EQ(end.ax, 1024);
  }
  int21(0x3E00, h);
  if (!c.critical) {
    EXPECT_EQ(read_host_file("NEW.TXT"), std::vector<uint8_t>(1024, 'a'));
  }
}

INSTANTIATE_TEST_SUITE_P(HostErrors, DosHostFullTest,
                         ::testing::Values(HostErrorCase{"DiskFull", ENOSPC, false},
                                           HostErrorCase{"QuotaUsedUp", EDQUOT, false},
                                           HostErrorCase{"FileTooLarge", EFBIG, false},
                                           HostErrorCase{"DeviceError", EIO, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// The host's own limit on a file's size (RLIMIT_FSIZE, which makes the kernel answer
// EFBIG) meets a real write.
class DosHostFileSizeLimitTest : public DosFixture {};

TEST_F(DosHostFileSizeLimitTest, TheHostsFileSizeLimitIsAFullDisk) {
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < 65536) GTEST_SKIP() << "limit already low";
  Registers create = create_path("NEW.TXT");
  ASSERT_FALSE(create.carry());
  struct rlimit low = old;
  low.rlim_cur = 5000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
  Registers w = write_handle(create.ax, std::vector<uint8_t>(8000, 'b'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(w.carry());
  EXPECT_EQ(w.ax, 4608);  // nine whole sectors lie below 5000 bytes
  int21(0x3E00, create.ax);
  EXPECT_EQ(read_host_file("NEW.TXT").size(), 4608u);
}

}  // namespace
