// Files on drive C: reach the drive's own limit, 2 GiB - 1 bytes: data far into a file
// is written and read where the file's offset says, and the byte past the limit is a
// full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;

struct FarCase {
  const char* name;
  uint32_t offset;
  uint16_t written;  // of the 4 bytes "abcd"
};

void PrintTo(const FarCase& c, std::ostream* os) {
  *os << c.name;
}

class DosLargeFileTest : public DosFixture, public ::testing::WithParamInterface<FarCase> {};

TEST_P(DosLargeFileTest, BytesFarIntoAFileLandWhereItsOffsetSays) {
  const FarCase& c = GetParam();
  Registers create = create_path("BIG.DAT");
  ASSERT_FALSE(create.carry());
  const uint16_t h = create.ax;
  // Two places in one file: the start and far away, so the file's sectors move between.
  write_handle(h, {'s', 't'});
  Registers seek =
      int21(0x4200, h, static_cast<uint16_t>(c.offset >> 16), static_cast<uint16_t>(c.offset));
  ASSERT_FALSE(seek.carry());
  Registers w = write_handle(h, {'a', 'b', 'c', 'd'});
  EXPECT_FALSE(w.carry());
  EXPECT_EQ(w.ax, c.written);
  int21(0x4200, h, 0, 0);
  EXPECT_EQ(read_handle(h, 2).ax, 2);
  EXPECT_EQ(get_bytes(0x1000, 2), (std::vector<uint8_t>{'s', 't'}));
  int21(0x4200, h, static_cast<uint16_t>(c.offset >> 16), static_cast<uint16_t>(c.offset));
  Registers r = read_handle(h, 4);
  EXPECT_EQ(r.ax, c.written);
  EXPECT_EQ(get_bytes(0x1000, c.written),
            std::vector<uint8_t>(std::begin("abcd"), std::begin("abcd") + c.written));
  int21(0x3E00, h);

  const int fd = ::open((drive_ / "BIG.DAT").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::lseek(fd, 0, SEEK_END), static_cast<off_t>(c.offset) + c.written);
  std::array<char, 4> host{};
  EXPECT_EQ(::pread(fd, host.data(), c.written, c.offset), c.written);
  ::close(fd);
  EXPECT_EQ(std::string(host.data(), c.written), std::string("abcd").substr(0, c.written));
}

INSTANTIATE_TEST_SUITE_P(Offsets, DosLargeFileTest,
                         ::testing::Values(FarCase{"PastEightMiB", (8u << 20) + 510, 4},
                                           FarCase{"At100MiB", 100u << 20, 4},
                                           FarCase{"AtTheLastByte", 0x7FFFFFFE, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
