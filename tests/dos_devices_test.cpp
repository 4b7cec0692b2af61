// Character devices by name: found in every folder of a path that exists, by 43h, 4Eh
// and 3Dh alike, with any extension; CLOCK$ and the absent ports are devices too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/dos/dos_layout.h"
#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;

// The find record lands here, clear of the path put at offset 0 and of the clock record read back
// at 1000h.
constexpr uint16_t kDta = 0x0800;

class DosDevicesTest : public DosFixture {
 protected:
  DosDevicesTest() {
    // Both folders must exist before a test runs: a device name is looked for only once its folder
    // is found.
    std::filesystem::create_directories(drive_ / "SUB" / "DEEP");
    int21(0x1A00, 0, 0, kDta);
  }
};

struct DevicePath {
  const char* label;
  const char* path;
  const char* found_name;  // what 4Eh reports
};

class DeviceNameTest : public DosDevicesTest, public ::testing::WithParamInterface<DevicePath> {};

// 43h and 4Eh share the path put at offset 0, and neither call may disturb it before the other has
// read it.
TEST_P(DeviceNameTest, IsFoundOpenedAndHasTheDeviceAttribute) {
  const DevicePath& c = GetParam();
  put_string(0, c.path);
  Registers attributes = int21(0x4300);
  EXPECT_FALSE(attributes.carry());
  EXPECT_EQ(attributes.cx, machine::kAttributeDevice);
  // CX is 0, so the search asks for no special attributes and the device must match all the same.
  Registers found = int21(0x4E00, 0, 0, 0);
  ASSERT_FALSE(found.carry());
  const auto data =
      machine::load_struct<machine::FindData>(memory(), machine::linear(kDataSegment, kDta));
  EXPECT_STREQ(data.name, c.found_name);
  EXPECT_EQ(data.attributes, machine::kAttributeDevice);
  EXPECT_EQ(int21(0x4F00).ax, 0x0012);  // one entry only
  Registers opened = open_path(c.path, 0x02);
  ASSERT_FALSE(opened.carry());
  // Bit 7 of the device word in DX is set for a character device and clear for a disk file.
  EXPECT_EQ(int21(0x4400, opened.ax).dx & 0x0080, 0x0080);  // a device, not a file
  int21(0x3E00, opened.ax);
  EXPECT_FALSE(std::filesystem::exists(drive_ / c.found_name));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceNameTest,
    ::testing::Values(DevicePath{"nul_in_root", "C:\\NUL", "NUL"},
                      DevicePath{"nul_in_a_folder", "C:\\SUB\\NUL", "NUL"},
                      DevicePath{"nul_two_folders_down", "SUB\\DEEP\\NUL.TXT", "NUL"},
                      DevicePath{"clock", "SUB\\CLOCK$", "CLOCK$"},
                      DevicePath{"second_printer", "LPT2", "LPT2"},
                      DevicePath{"third_printer", "LPT3.DOC", "LPT3"},
                      DevicePath{"second_serial_port", "COM2", "COM2"},
                      DevicePath{"fourth_serial_port", "C:\\SUB\\COM4", "COM4"},
                      DevicePath{"console", "SUB\\CON", "CON"}),
    [](const ::testing::TestParamInfo<DevicePath>& device) {
      return std::string(device.param.label);
    });

// NONE is never made, so all three services answer 3, path not found, although NUL is a device
// everywhere else.
TEST_F(DosDevicesTest, ADeviceInAFolderThatDoesNotExistIsNotFound) {
  put_string(0, "C:\\NONE\\NUL");
  EXPECT_EQ(int21(0x4300).ax, 0x0003);
  EXPECT_EQ(int21(0x4E00, 0, 0, 0).ax, 0x0003);
  EXPECT_EQ(open_path("C:\\NONE\\NUL", 0).ax, 0x0003);
}

TEST_F(DosDevicesTest, ClockDeviceReadsTheDateAndTimeAndMakesNoFile) {
  Registers created = create_path("CLOCK$");  // as `echo hi > CLOCK$` opens it
  ASSERT_FALSE(created.carry());
  Registers written = write_handle(created.ax, {'h', 'i', '\r', '\n'});
  EXPECT_FALSE(written.carry());
  EXPECT_FALSE(std::filesystem::exists(drive_ / "CLOCK$"));
  // The clock record is six bytes: a word of days, then minutes, hours, hundredths and seconds.
  // The hundredths, byte 4, are not compared.
  Registers read = read_handle(created.ax, 6);
  ASSERT_FALSE(read.carry());
  ASSERT_EQ(read.ax, 6);
  const std::vector<uint8_t> record = get_bytes(0x1000, 6);
  Registers date = int21(0x2A00);
  Registers time = int21(0x2C00);
  // Days since 1 January 1980 for the machine's date.
  int days = 0;
  // Every fourth year is enough as a leap rule because 2000 was a leap year and DOS dates end in
  // 2099. A date in 1982 starts from 366 + 365 = 731.
  for (int year = 1980; year < date.cx; ++year) days += (year % 4 == 0) ? 366 : 365;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month < date.dh(); ++month) {
    // February gains its extra day only once the date is past it: 1 March 1980 gives 31 + 28 + 1 =
    // 60.
    days += kMonthDays[month - 1] + (month == 2 && date.cx % 4 == 0 ? 1 : 0);
  }
  // The count starts at zero, so 1 January 1980 itself is day 0.
  days += date.dl() - 1;
  // The day word is stored low byte first: 731 is 2DBh, held as DBh, 02h.
  EXPECT_EQ(record[0] | record[1] << 8, days);
  EXPECT_EQ(record[2], time.cl());  // minutes
  EXPECT_EQ(record[3], time.ch());  // hours
  EXPECT_EQ(record[5], time.dh());  // seconds
  int21(0x3E00, created.ax);
}

}  // namespace
