// A CRTC write says whether it changed what the beam runs through: the adapters keep
// their beam's stretch across the cursor and start address writes of every character
// printed, and start it again after any other change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "machine/video/crtc.h"

namespace {

using machine::Crtc;
using machine::CrtcChip;

struct CrtcWriteCase {
  std::string name;
  CrtcChip chip;
  uint8_t index;
  bool moves_beam;
};

class CrtcWriteTest : public ::testing::TestWithParam<CrtcWriteCase> {};

TEST_P(CrtcWriteTest, SaysWhetherTheBeamChanged) {
  const CrtcWriteCase& c = GetParam();
  Crtc crtc(c.chip);
  crtc.select(c.index);
  EXPECT_EQ(crtc.write(0x05), c.moves_beam) << "a new value";
  EXPECT_FALSE(crtc.write(0x05)) << "the same value again";
}

INSTANTIATE_TEST_SUITE_P(
    Registers, CrtcWriteTest,
    ::testing::Values(CrtcWriteCase{"VgaHorizontalTotal", CrtcChip::kVga, 0x00, true},
                      CrtcWriteCase{"VgaMaximumScanLine", CrtcChip::kVga, 0x09, true},
                      CrtcWriteCase{"VgaCursorStart", CrtcChip::kVga, 0x0A, false},
                      CrtcWriteCase{"VgaStartAddressHigh", CrtcChip::kVga, 0x0C, false},
                      CrtcWriteCase{"VgaCursorHigh", CrtcChip::kVga, 0x0E, false},
                      CrtcWriteCase{"VgaCursorLow", CrtcChip::kVga, 0x0F, false},
                      CrtcWriteCase{"VgaRetraceStart", CrtcChip::kVga, 0x10, true},
                      CrtcWriteCase{"VgaDisplayEnd", CrtcChip::kVga, 0x12, true},
                      CrtcWriteCase{"CgaVerticalDisplayed", CrtcChip::kMc6845, 0x06, true},
                      CrtcWriteCase{"CgaCursorLow", CrtcChip::kMc6845, 0x0F, false},
                      CrtcWriteCase{"CgaLightPen", CrtcChip::kMc6845, 0x10, false},
                      CrtcWriteCase{"EgaCursorLow", CrtcChip::kEga, 0x0F, false}),
    [](const auto& p) { return p.param.name; });

// Write protection (VGA register 11h bit 7) keeps registers 0-7: nothing changes.
TEST(CrtcWrite, AProtectedRegisterChangesNothing) {
  Crtc crtc(CrtcChip::kVga);
  crtc.select(0x11);
  crtc.write(0x80);
  crtc.select(0x00);
  EXPECT_FALSE(crtc.write(0x5F));
  EXPECT_EQ(crtc.value(0x00), 0x00);
}

struct KeptBitsCase {
  std::string name;
  CrtcChip chip;
  uint8_t index;
  uint8_t kept;  // what a write of FFh leaves
};

class CrtcKeptBitsTest : public ::testing::TestWithParam<KeptBitsCase> {};

// The cursor and start address registers keep only the bits their chip has.
TEST_P(CrtcKeptBitsTest, AWriteOfAllOnesKeepsTheChipsBits) {
  const KeptBitsCase& c = GetParam();
  Crtc crtc(c.chip);
  crtc.select(c.index);
  crtc.write(0xFF);
  EXPECT_EQ(crtc.value(c.index), c.kept);
  crtc.write(0x00);
  EXPECT_EQ(crtc.value(c.index), 0x00);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, CrtcKeptBitsTest,
    ::testing::Values(KeptBitsCase{"CgaCursorStart", CrtcChip::kMc6845, 0x0A, 0x7F},
                      KeptBitsCase{"CgaCursorEnd", CrtcChip::kMc6845, 0x0B, 0x1F},
                      KeptBitsCase{"CgaStartAddressHigh", CrtcChip::kMc6845, 0x0C, 0x3F},
                      KeptBitsCase{"CgaCursorHigh", CrtcChip::kMc6845, 0x0E, 0x3F},
                      KeptBitsCase{"CgaCursorLow", CrtcChip::kMc6845, 0x0F, 0xFF},
                      KeptBitsCase{"EgaCursorHigh", CrtcChip::kEga, 0x0E, 0xFF},
                      KeptBitsCase{"VgaCursorHigh", CrtcChip::kVga, 0x0E, 0xFF}),
    [](const auto& p) { return p.param.name; });

}  // namespace
