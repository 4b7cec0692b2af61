// Device control (44h): binary mode on the console, input status, the drive questions,
// and what the machine does not offer.
#include <gtest/gtest.h>

#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::keys_of;

class DosIoctlTest : public DosFixture {};

TEST_F(DosIoctlTest, BinaryModeReadsKeysAsTheyComeAndSharesTheConsole) {
  EXPECT_EQ(int21(0x4400, 0).dx & 0x20, 0);
  EXPECT_FALSE(int21(0x4401, 1, 0, 0x00A3).carry());  // stdout's device: the console
  EXPECT_EQ(int21(0x4400, 0).dx, 0x80F3);             // stdin is the same device
  keys_ = keys_of("a\b\x03");
  Registers r = read_handle(0, 3);
  EXPECT_EQ(r.ax, 3);
  EXPECT_EQ(get_bytes(0x1000, 3), (std::vector<uint8_t>{'a', 0x08, 0x03}));
  EXPECT_EQ(screen_, "");  // no echo, no editing, Ctrl-C is a character
  write_handle(1, {'x', '\t', 'y'});
  EXPECT_EQ(screen_, "x\ty");  // tabs go to the screen as they are

  int21(0x4401, 1, 0, 0x0083);  // back to cooked
  keys_ = keys_of("a\bb\r");
  r = read_handle(0, 10);
  EXPECT_EQ(get_bytes(0x1000, r.ax), (std::vector<uint8_t>{'b', 0x0D, 0x0A}));
}

TEST_F(DosIoctlTest, FilesCannotBeSwitchedToBinary) {
  Registers h = create_path("A.TXT");
  Registers r = int21(0x4401, h.ax, 0, 0x0020);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 0x0001);
}

TEST_F(DosIoctlTest, InputStatusOfTheConsoleFollowsTheKeyboard) {
  EXPECT_EQ(int21(0x4406, 0).al(), 0x00);
  keys_ = keys_of("k");
  EXPECT_EQ(int21(0x4406, 0).al(), 0xFF);
  EXPECT_EQ(keys_.size(), 1u);  // looking takes nothing
  EXPECT_EQ(int21(0x4407, 1).al(), 0xFF);
}

TEST_F(DosIoctlTest, DriveQuestions) {
  EXPECT_EQ(int21(0x4408, 0x0003).ax, 1);  // C: is fixed
  EXPECT_EQ(int21(0x4408, 0x0000).ax, 1);  // the default drive is C:
  Registers d = int21(0x4408, 0x0004);
  EXPECT_TRUE(d.carry());
  EXPECT_EQ(d.ax, 0x000F);
  Registers remote = int21(0x4409, 0x0003);
  EXPECT_FALSE(remote.carry());
  EXPECT_EQ(remote.dx & 0x1000, 0);
  EXPECT_EQ(int21(0x440E, 0x0003).al(), 0);
}

TEST_F(DosIoctlTest, GenericRequestsAreRefusedAndRecorded) {
  Registers r = int21(0x440D, 0x0003, 0x0860);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 0x0001);
  EXPECT_EQ(dos().unmodelled(), std::vector<std::string>{"INT 21h AX=440Dh"});
}

}  // namespace
