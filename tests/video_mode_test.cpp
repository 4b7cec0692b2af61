// INT 10h mode set and the state it leaves: the BIOS data area per adapter and mode, the
// register tables the adapter gets, and what the power-on leaves.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/video/video_parameters.h"
#include "machine/video/video_rom.h"
#include "support/case_names.h"
#include "video_test_rig.h"

namespace {

using machine::AdapterKind;
using testing_support::adapter_case_name;
using testing_support::hex_case_name;
using video_testing::VideoRig;

// Gives a field's offset inside the BIOS data area, which is what the rig's bda8 and bda16 take.
// Code that pokes machine memory directly must add common::kBdaLinear to it.
#define OFF(field) BDA_OFFSET(field)

// One mode set and the state expected after it. For a mode the adapter lacks, the expected fields
// describe the mode that was already active: the CGA asked for mode 7 still shows mode 3, its
// colour CRTC base and 80 columns.
struct ModeCase {
  AdapterKind adapter;
  uint16_t ax;
  uint8_t mode;  // BDA 49h
  uint16_t columns;
  uint16_t page_size;
  uint16_t cursor_type;
  uint16_t crtc_base;
  uint8_t mode_control;   // 65h
  uint8_t palette;        // 66h
  // The number of the last row, not the count: 18h is 24, for 25 rows.
  uint8_t rows;           // 84h
  uint16_t height;        // 85h
  // Bit 7 repeats bit 7 of the requested AL, so mode 83h turns 60h into E0h. The monochrome EGA
  // has bit 1 set as well, hence 62h.
  uint8_t options;        // 87h
  // Unlike BDA 49h this includes the keep-memory bit: after AX=0083h the data area holds 03h, but
  // AH=0Fh answers 83h.
  uint8_t reported_mode;  // AH=0Fh AL
};

class VideoModeSetTest : public ::testing::TestWithParam<ModeCase> {};

// The rig has already been through power-on when the test starts, so a refused mode set leaves
// that initial mode to be read back. The fields are read from the data area first, then the mode
// is asked for again through AH=0Fh, which has to agree with them.
TEST_P(VideoModeSetTest, WritesTheBiosDataAreaAndKeepsTheRegisters) {
  const ModeCase& c = GetParam();
  VideoRig rig(c.adapter);
  rig.int10(0x0200, 0, 0, 0x0510);  // a cursor that the mode set must reset
  // BX, CX and DX carry recognisable markers, so a handler that used one of them without restoring
  // it would show. AX must come back too, since this call returns nothing in it.
  const platform::Registers out = rig.int10(c.ax, 0xBBBB, 0xCCCC, 0xDDDD);
  EXPECT_EQ(out.ax, c.ax);
  EXPECT_EQ(out.bx, 0xBBBB);
  EXPECT_EQ(out.cx, 0xCCCC);
  EXPECT_EQ(out.dx, 0xDDDD);
  EXPECT_EQ(rig.bda8(OFF(video_mode)), c.mode);
  EXPECT_EQ(rig.bda16(OFF(video_columns)), c.columns);
  EXPECT_EQ(rig.bda16(OFF(video_page_size)), c.page_size);
  EXPECT_EQ(rig.bda16(OFF(video_page_offset)), 0);
  // Masking with 7Fh removes the keep-memory bit before comparing: 0083h gives 03h, a real mode
  // set that homes the cursor. The CGA's 0007h gives 07h against an active 03h, so the request was
  // ignored and the cursor must still be at row 5, column 16.
  const bool ignored = c.mode != (c.ax & 0x7F);  // a mode the adapter does not have
  EXPECT_EQ(rig.bda16(OFF(cursor_position)), ignored ? 0x0510 : 0);
  EXPECT_EQ(rig.bda16(OFF(cursor_type)), c.cursor_type);
  EXPECT_EQ(rig.bda8(OFF(video_page)), 0);
  EXPECT_EQ(rig.bda16(OFF(crtc_base)), c.crtc_base);
  EXPECT_EQ(rig.bda8(OFF(crt_mode_control)), c.mode_control);
  EXPECT_EQ(rig.bda8(OFF(crt_palette)), c.palette);
  EXPECT_EQ(rig.bda8(OFF(video_rows)), c.rows);
  EXPECT_EQ(rig.bda16(OFF(character_height)), c.height);
  EXPECT_EQ(rig.bda8(OFF(video_mode_options)), c.options);
  const platform::Registers mode = rig.int10(0x0F00);
  EXPECT_EQ(mode.al(), c.reported_mode);
  // AH has room for 8 bits only, enough for the 40 and 80 columns used here.
  EXPECT_EQ(mode.ah(), c.columns);
  EXPECT_EQ(mode.bh(), 0);
}

// The refused requests are the CGA's mode 7 and mode 3 on the MDA and the monochrome EGA. A VGA or
// colour EGA does accept mode 7 and then moves its CRTC base from 3D4h to 3B4h.
INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoModeSetTest,
    ::testing::Values(ModeCase{AdapterKind::kVga, 0x0003, 0x03, 80, 0x1000, 0x0607, 0x3D4, 0x29,
                               0x30, 0x18, 16, 0x60, 0x03},
                      ModeCase{AdapterKind::kVga, 0x0001, 0x01, 40, 0x0800, 0x0607, 0x3D4, 0x28,
                               0x30, 0x18, 16, 0x60, 0x01},
                      ModeCase{AdapterKind::kVga, 0x0000, 0x00, 40, 0x0800, 0x0607, 0x3D4, 0x2C,
                               0x30, 0x18, 16, 0x60, 0x00},
                      ModeCase{AdapterKind::kVga, 0x0007, 0x07, 80, 0x1000, 0x0607, 0x3B4, 0x29,
                               0x30, 0x18, 16, 0x60, 0x07},
                      ModeCase{AdapterKind::kVga, 0x0004, 0x04, 40, 0x4000, 0x0607, 0x3D4, 0x2A,
                               0x30, 0x18, 8, 0x60, 0x04},
                      ModeCase{AdapterKind::kVga, 0x0013, 0x13, 40, 0xFA00, 0x0607, 0x3D4, 0x29,
                               0x30, 0x18, 8, 0x60, 0x13},
                      ModeCase{AdapterKind::kVga, 0x0083, 0x03, 80, 0x1000, 0x0607, 0x3D4, 0x29,
                               0x30, 0x18, 16, 0xE0, 0x83},
                      ModeCase{AdapterKind::kEga, 0x0003, 0x03, 80, 0x1000, 0x0607, 0x3D4, 0x29,
                               0x30, 0x18, 14, 0x60, 0x03},
                      ModeCase{AdapterKind::kEga, 0x0001, 0x01, 40, 0x0800, 0x0607, 0x3D4, 0x28,
                               0x30, 0x18, 14, 0x60, 0x01},
                      ModeCase{AdapterKind::kEga, 0x0007, 0x07, 80, 0x1000, 0x0607, 0x3B4, 0x29,
                               0x30, 0x18, 14, 0x60, 0x07},
                      ModeCase{AdapterKind::kEga, 0x0010, 0x10, 80, 0x8000, 0x0607, 0x3D4, 0x29,
                               0x30, 0x18, 14, 0x60, 0x10},
                      ModeCase{AdapterKind::kEga, 0x0004, 0x04, 40, 0x4000, 0x0607, 0x3D4, 0x2A,
                               0x30, 0x18, 8, 0x60, 0x04},
                      ModeCase{AdapterKind::kEga, 0x0083, 0x03, 80, 0x1000, 0x0607, 0x3D4, 0x29,
                               0x30, 0x18, 14, 0xE0, 0x83},
                      ModeCase{AdapterKind::kEgaMono, 0x0007, 0x07, 80, 0x1000, 0x0607, 0x3B4, 0x29,
                               0x30, 0x18, 14, 0x62, 0x07},
                      ModeCase{AdapterKind::kEgaMono, 0x0003, 0x07, 80, 0x1000, 0x0607, 0x3B4, 0x29,
                               0x30, 0x18, 14, 0x62, 0x07},
                      // The CGA and MDA have no EGA BIOS fields: 84h-8Ah stay 00 as on IBM's PC.
                      ModeCase{AdapterKind::kCga, 0x0003, 0x03, 80, 0x1000, 0x0607, 0x3D4, 0x29,
                               0x30, 0x00, 0, 0x00, 0x03},
                      ModeCase{AdapterKind::kCga, 0x0001, 0x01, 40, 0x0800, 0x0607, 0x3D4, 0x28,
                               0x30, 0x00, 0, 0x00, 0x01},
                      ModeCase{AdapterKind::kCga, 0x0004, 0x04, 40, 0x4000, 0x0607, 0x3D4, 0x2A,
                               0x30, 0x00, 0, 0x00, 0x04},
                      ModeCase{AdapterKind::kCga, 0x0006, 0x06, 80, 0x4000, 0x0607, 0x3D4, 0x1E,
                               0x3F, 0x00, 0, 0x00, 0x06},
                      ModeCase{AdapterKind::kCga, 0x0007, 0x03, 80, 0x1000, 0x0607, 0x3D4, 0x29,
                               0x30, 0x00, 0, 0x00, 0x03},
                      ModeCase{AdapterKind::kMda, 0x0007, 0x07, 80, 0x1000, 0x0B0C, 0x3B4, 0x29,
                               0x00, 0x00, 0, 0x00, 0x07},
                      ModeCase{AdapterKind::kMda, 0x0003, 0x07, 80, 0x1000, 0x0B0C, 0x3B4, 0x29,
                               0x00, 0x00, 0, 0x00, 0x07}),
    [](const ::testing::TestParamInfo<ModeCase>& case_info) {
      const auto& p = case_info.param;
      // The adapter and the whole AX form the name, so modes 03h and 83h on one adapter stay
      // apart. GoogleTest needs unique names within a suite, so no pair may be listed twice.
      return adapter_case_name(p.adapter) + "_Mode" + hex_case_name(p.ax);
    });

// Complements the table's cursor check with the video memory: the character must survive although
// bit 7 of the mode is clear, because the request is turned down before any clearing.
TEST(VideoModeSet, IgnoredModeChangesNothingAtAll) {
  VideoRig rig(AdapterKind::kCga);
  rig.int10(0x0200, 0, 0, 0x0510);
  rig.memory().write(0xB8000, 'Q');
  rig.int10(0x0007);
  EXPECT_EQ(rig.bda16(OFF(cursor_position)), 0x0510);
  EXPECT_EQ(rig.memory().peek(0xB8000), 'Q');
}

// The order matters: the same character is first kept by mode 83h and then erased by mode 03h,
// which shows that bit 7 alone makes the difference.
TEST(VideoModeSet, BitSevenKeepsTheVideoMemory) {
  VideoRig rig(AdapterKind::kVga);
  rig.memory().write(0xB8000, 'K');
  rig.int10(0x0083);
  EXPECT_EQ(rig.memory().peek(0xB8000), 'K');
  rig.int10(0x0003);
  EXPECT_EQ(rig.memory().peek(0xB8000), ' ');
  // Clearing a text mode writes whole cells: a space in the even byte and attribute 07h, light
  // grey on black, in the odd one.
  EXPECT_EQ(rig.memory().peek(0xB8001), 0x07);
  // The keep-memory flag is not sticky: the second mode set takes the options from E0h back to
  // 60h.
  EXPECT_EQ(rig.bda8(OFF(video_mode_options)), 0x60);
}

// The mode set must follow a chain of two far pointers on each call: the data area points to the
// save pointer table, whose first entry points to the parameter table. The test builds both in
// RAM, the parameters at 8000:0000 and the pointer table at 8000:1000, and redirects the chain
// there.
TEST(VideoModeSet, EgaVgaTablesAreReachedThroughTheSavePointer) {
  VideoRig rig(AdapterKind::kVga);
  machine::Memory& m = rig.memory();
  // A program's copy of the save pointer table and of the parameter table, with mode 3's
  // cursor start changed.
  const platform::FarPtr rom_table{m.peek16(0xC0000 + 0x2780 + 2), m.peek16(0xC0000 + 0x2780)};
  // 400h bytes hold sixteen entries at the 64-byte stride used below. The copy has to come before
  // the change, or it would overwrite it, and mode 3's entry must lie within it for the remaining
  // registers to match the ROM's.
  for (uint32_t i = 0; i < 0x400; ++i) {
    m.ram(0x80000 + i) = m.peek(machine::linear(rom_table.segment, rom_table.offset) + i);
  }
  // The table is not indexed by mode number directly, so the entry is looked up. The dereference
  // relies on the VGA having an entry for mode 3.
  const int mode3 = *machine::ega_vga_mode_index(AdapterKind::kVga, 0x03);
  // Table base, plus entry number times 64, plus the CRTC block's place in the entry, plus
  // register 0Ah.
  m.ram(0x80000 + 64u * static_cast<uint32_t>(mode3) + offsetof(machine::VideoParameters, crtc) +
        0x0A) = 0x05;
  // Far pointers lie in memory offset first, segment second. This one, at linear 81000h, is the
  // first entry of the save pointer table and reads 8000:0000.
  m.poke16(0x81000, 0x0000);
  m.poke16(0x81002, 0x8000);
  // The data area now points to 8000:1000, which is linear 80000h + 1000h = 81000h, the table just
  // written.
  m.poke16(common::kBdaLinear + BDA_OFFSET(video_save_pointer), 0x1000);
  m.poke16(common::kBdaLinear + BDA_OFFSET(video_save_pointer) + 2, 0x8000);
  rig.int10(0x0003);
  // The ROM's own entry has 0Dh here, so 05h can only have come from the copy. The maximum scan
  // line, left unchanged at 4Fh, shows that the rest of the entry was loaded too.
  EXPECT_EQ(rig.video().crtc_register(0x0A), 0x05);
  EXPECT_EQ(rig.video().crtc_register(0x09), 0x4F);
}

// Vector 1Dh is a pointer to data, not to a handler: the 6845 BIOS finds its register sets through
// it, so a program can replace them by changing the vector.
TEST(VideoModeSet, CgaTablesAreReachedThroughInt1Dh) {
  VideoRig rig(AdapterKind::kCga);
  machine::Memory& m = rig.memory();
  // FF0A4h is F000:F0A4, where the vector points after power-on.
  for (uint32_t i = 0; i < sizeof(machine::Mc6845ParameterTable); ++i) {
    m.ram(0x80000 + i) = m.peek(0xFF0A4 + i);
  }
  // Each register set takes 16 bytes, so 16 skips the first one and 06h selects the vertical
  // displayed register, normally 19h (25 rows).
  m.ram(0x80000 + 16 + 0x06) = 0x1A;  // 80x25 set: 26 rows displayed
  // A vector's address is its number times 4, so 1Dh lies at 74h: offset word first, then the
  // segment.
  m.poke16(0x1D * 4, 0x0000);
  m.poke16(0x1D * 4 + 2, 0x8000);
  rig.int10(0x0003);
  EXPECT_EQ(rig.video().crtc_register(0x06), 0x1A);
  // The adapter derives its number of text rows from the CRTC, so the changed register has to show
  // up as a 26th row.
  EXPECT_EQ(rig.video().displayed_text().size(), 26u);
}

// The list may be shorter than the chip's register file: the EGA and VGA cases give 25 values, 00h
// to 18h, the 6845 cases 16 or 12. Registers beyond the list are not compared.
struct CrtcCase {
  AdapterKind adapter;
  uint16_t ax;
  std::vector<uint8_t> registers;  // from index 00h
};

class VideoModeCrtcTest : public ::testing::TestWithParam<CrtcCase> {};

TEST_P(VideoModeCrtcTest, ProgramsTheCrtcTable) {
  const CrtcCase& c = GetParam();
  VideoRig rig(c.adapter);
  rig.int10(c.ax);
  for (std::size_t i = 0; i < c.registers.size(); ++i) {
    EXPECT_EQ(rig.video().crtc_register(static_cast<uint8_t>(i)), c.registers[i])
        << "CRTC " << std::hex << i;
  }
}

// The values encode the frame. VGA mode 3 has vertical total BFh with bit 8 set in overflow
// register 07h: 1BFh + 2 = 449 lines, and 5Fh + 5 = 100 characters a line. The CGA's 6845 counts
// rows instead: (1Fh + 1) rows of (07h + 1) lines plus 6 lines of adjustment make 262.
INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoModeCrtcTest,
    ::testing::Values(
        CrtcCase{AdapterKind::kVga, 0x0003, {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                             0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                             0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF}},
        CrtcCase{AdapterKind::kVga, 0x0001, {0x2D, 0x27, 0x28, 0x90, 0x2B, 0xA0, 0xBF, 0x1F, 0x00,
                                             0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                             0x8F, 0x14, 0x1F, 0x96, 0xB9, 0xA3, 0xFF}},
        CrtcCase{AdapterKind::kVga, 0x0007, {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                             0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                             0x8F, 0x28, 0x0F, 0x96, 0xB9, 0xA3, 0xFF}},
        CrtcCase{AdapterKind::kVga, 0x0013, {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00,
                                             0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                             0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF}},
        CrtcCase{AdapterKind::kVga, 0x0004, {0x2D, 0x27, 0x28, 0x90, 0x2B, 0x80, 0xBF, 0x1F, 0x00,
                                             0xC1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                             0x8F, 0x14, 0x00, 0x96, 0xB9, 0xA2, 0xFF}},
        // IBM's EGA 350-line tables.
        CrtcCase{AdapterKind::kEga, 0x0003, {0x5B, 0x4F, 0x53, 0x37, 0x51, 0x5B, 0x6C, 0x1F, 0x00,
                                             0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x2B,
                                             0x5D, 0x28, 0x0F, 0x5E, 0x0A, 0xA3, 0xFF}},
        CrtcCase{AdapterKind::kEgaMono,
                 0x0007,
                 {0x60, 0x4F, 0x56, 0x3A, 0x51, 0x60, 0x70, 0x1F, 0x00, 0x0D, 0x0B, 0x0C, 0x00,
                  0x00, 0x00, 0x00, 0x5E, 0x2E, 0x5D, 0x28, 0x0D, 0x5E, 0x6E, 0xA3, 0xFF}},
        // IBM's PC BIOS 6845 table.
        CrtcCase{AdapterKind::kCga,
                 0x0003,
                 {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06, 0x07, 0x00,
                  0x00, 0x00, 0x00}},
        CrtcCase{AdapterKind::kCga,
                 0x0001,
                 {0x38, 0x28, 0x2D, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06, 0x07}},
        CrtcCase{AdapterKind::kCga,
                 0x0004,
                 {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70, 0x02, 0x01, 0x06, 0x07}},
        CrtcCase{AdapterKind::kMda,
                 0x0007,
                 {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00,
                  0x00, 0x00, 0x00}}),
    [](const ::testing::TestParamInfo<CrtcCase>& case_info) {
      const auto& p = case_info.param;
      return adapter_case_name(p.adapter) + "_Mode" + hex_case_name(p.ax);
    });

// The registers a VGA mode set programs outside the CRTC, each array starting at the controller's
// index 00h except the attribute one.
struct VgaRegisterCase {
  uint16_t ax;
  uint8_t misc;
  std::array<uint8_t, 5> sequencer;
  std::array<uint8_t, 9> graphics;
  std::array<uint8_t, 5> attribute;  // 10h-14h
};

class VgaModeRegistersTest : public ::testing::TestWithParam<VgaRegisterCase> {};

TEST_P(VgaModeRegistersTest, ProgramsSequencerGraphicsAndAttributeControllers) {
  const VgaRegisterCase& c = GetParam();
  VideoRig rig(AdapterKind::kVga);
  rig.int10(c.ax);
  // The miscellaneous output register is written at 3C2h but read at 3CCh. Its bit 0 selects the
  // CRTC address, which is why mode 7 expects 66h where mode 3 has 67h.
  EXPECT_EQ(rig.machine().io().peek(0x3CC), c.misc);
  // The index is a uint8_t, so the messages convert it to int; streamed as it is, it would print
  // as a character.
  for (uint8_t i = 0; i < c.sequencer.size(); ++i) {
    EXPECT_EQ(rig.ega().sequencer_register(i), c.sequencer[i]) << "SR " << int{i};
  }
  for (uint8_t i = 0; i < c.graphics.size(); ++i) {
    EXPECT_EQ(rig.ega().graphics_register(i), c.graphics[i]) << "GR " << int{i};
  }
  for (uint8_t i = 0; i < c.attribute.size(); ++i) {
    // Indexes 00h to 0Fh are the palette, which this test leaves out; the array starts at the mode
    // control register, 10h.
    EXPECT_EQ(rig.ega().attribute_register(static_cast<uint8_t>(0x10 + i)), c.attribute[i])
        << "AR " << int{0x10 + i};
  }
  // Matching registers do not prove that a picture is shown, so the mode set must also be seen to
  // leave the video on.
  EXPECT_TRUE(rig.video().video_enabled());
}

// IBM's standard VGA values (where they differ from measured read-backs: SR00, SR04, GR07).
INSTANTIATE_TEST_SUITE_P(
    Modes, VgaModeRegistersTest,
    ::testing::Values(VgaRegisterCase{0x0003,
                                      0x67,
                                      {0x03, 0x00, 0x03, 0x00, 0x02},
                                      {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
                                      {0x0C, 0x00, 0x0F, 0x08, 0x00}},
                      VgaRegisterCase{0x0001,
                                      0x67,
                                      {0x03, 0x08, 0x03, 0x00, 0x02},
                                      {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
                                      {0x0C, 0x00, 0x0F, 0x08, 0x00}},
                      VgaRegisterCase{0x0007,
                                      0x66,
                                      {0x03, 0x00, 0x03, 0x00, 0x02},
                                      {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0A, 0x00, 0xFF},
                                      {0x0E, 0x00, 0x0F, 0x08, 0x00}},
                      VgaRegisterCase{0x0013,
                                      0x63,
                                      {0x03, 0x01, 0x0F, 0x00, 0x0E},
                                      {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
                                      {0x41, 0x00, 0x0F, 0x00, 0x00}}),
    [](const ::testing::TestParamInfo<VgaRegisterCase>& case_info) {
      const auto& p = case_info.param;
      return "Mode" + hex_case_name(p.ax);
    });

// What is expected straight after power-on, before any INT 10h call by the test. The far pointers
// are written segment first.
struct PowerOnCase {
  AdapterKind adapter;
  // Bits 4 and 5 give the initial video mode: D426h has 10b, 80x25 colour, and D436h has 11b,
  // monochrome.
  uint16_t equipment;
  uint8_t mode;
  std::array<uint8_t, 4> ega_fields;  // 87h-8Ah
  platform::FarPtr int1f;
  platform::FarPtr int43;
};

class VideoPowerOnTest : public ::testing::TestWithParam<PowerOnCase> {};

// Building the rig is the whole action under test; everything below only reads what that left in
// the data area, the vectors and the screen.
TEST_P(VideoPowerOnTest, SetsTheInitialModeFieldsAndFontVectors) {
  const PowerOnCase& c = GetParam();
  VideoRig rig(c.adapter);
  EXPECT_EQ(rig.bda16(OFF(equipment)), c.equipment);
  EXPECT_EQ(rig.bda8(OFF(video_mode)), c.mode);
  for (uint8_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rig.bda8(static_cast<uint16_t>(OFF(video_mode_options) + i)), c.ega_fields[i]);
  }
  // Reads an interrupt vector as a far pointer. The segment is the higher word in memory but the
  // first member here, so the two reads look swapped.
  const auto vector = [&](uint8_t v) {
    return platform::FarPtr{rig.memory().peek16(v * 4u + 2), rig.memory().peek16(v * 4u)};
  };
  EXPECT_EQ(vector(0x1F), c.int1f);
  // INT 43h holds the character font only on an EGA or VGA. The empty pointer in the CGA and MDA
  // cases is a filler that is not compared.
  if (rig.video().is_ega_class()) {
    EXPECT_EQ(vector(0x43), c.int43);
  }
  // The parameter table pointer is the same for all adapters, EGA and VGA included. The extra
  // parentheses keep the macro from splitting its argument at the comma inside the braces.
  EXPECT_EQ(vector(0x1D), (platform::FarPtr{0xF000, 0xF0A4}));
  EXPECT_EQ(rig.row_text(0), std::string(80, ' '));
}

// INT 43h follows the font of the initial mode: the 8x16 one at C000:1700 on the VGA, the 8x14 one
// at C000:0900 on both EGAs. INT 1Fh is C000:0500, the upper half of the 8x8 font, and stays
// 0000:0000 on the CGA and MDA.
INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoPowerOnTest,
    ::testing::Values(PowerOnCase{AdapterKind::kVga,
                                  0xD426,
                                  0x03,
                                  {0x60, 0x09, 0x51, 0x0B},
                                  {0xC000, 0x0500},
                                  {0xC000, 0x1700}},
                      PowerOnCase{AdapterKind::kEga,
                                  0xD426,
                                  0x03,
                                  {0x60, 0x09, 0x51, 0x00},
                                  {0xC000, 0x0500},
                                  {0xC000, 0x0900}},
                      PowerOnCase{AdapterKind::kEgaMono,
                                  0xD436,
                                  0x07,
                                  {0x62, 0x0B, 0x51, 0x00},
                                  {0xC000, 0x0500},
                                  {0xC000, 0x0900}},
                      PowerOnCase{AdapterKind::kCga, 0xD426, 0x03, {0, 0, 0, 0}, {0, 0}, {}},
                      PowerOnCase{AdapterKind::kMda, 0xD436, 0x07, {0, 0, 0, 0}, {0, 0}, {}}),
    [](const ::testing::TestParamInfo<PowerOnCase>& case_info) {
      const auto& p = case_info.param;
      return adapter_case_name(p.adapter);
    });

// Checks sample bytes of the fonts as the machine sees them against the source arrays, which ties
// the addresses given out in the vectors to real contents.
TEST(VideoPowerOn, RomHoldsTheFontsAndTablesAtTheirAddresses) {
  VideoRig vga(AdapterKind::kVga);
  const std::span<const uint8_t> f8 = machine::video_rom::font(8);
  const std::span<const uint8_t> f14 = machine::video_rom::font(14);
  const std::span<const uint8_t> f16 = machine::video_rom::font(16);
  // Each font has 256 characters of one byte a line, so the size is 256 times the height: 2048,
  // 3584 and 4096.
  ASSERT_EQ(f8.size(), 2048u);
  ASSERT_EQ(f14.size(), 3584u);
  ASSERT_EQ(f16.size(), 4096u);
  // The sum is cut to 16 bits, so an index past the end of the segment would wrap as an offset
  // does on the CPU.
  const auto rom = [&](VideoRig& rig, uint16_t seg, uint16_t off, std::size_t i) {
    return rig.memory().peek(machine::linear(seg, static_cast<uint16_t>(off + i)));
  };
  // The first byte of 'A' and the last byte of character 7Fh, index 3FFh: the end of the 1024-byte
  // lower half, which is present both in the video ROM and at F000:FA6E.
  for (std::size_t i : {std::size_t{0x41 * 8}, std::size_t{0x7F * 8 + 7}}) {
    EXPECT_EQ(rom(vga, 0xC000, 0x0100, i), f8[i]);
    EXPECT_EQ(rom(vga, 0xF000, 0xFA6E, i), f8[i]);
  }
  // This address holds characters 80h and up, so index 41h there is character C1h. It is also
  // C000:0100 plus 80h * 8 = 400h, so the two halves lie back to back.
  EXPECT_EQ(rom(vga, 0xC000, 0x0500, 0x41 * 8 + 3), f8[0xC1 * 8 + 3]);
  EXPECT_EQ(rom(vga, 0xC000, 0x0900, 0x41 * 14 + 5), f14[0x41 * 14 + 5]);
  EXPECT_EQ(rom(vga, 0xC000, 0x1700, 0x41 * 16 + 5), f16[0x41 * 16 + 5]);
  EXPECT_EQ(rom(vga, 0xC000, 0x2700, 0), 0xFF);  // static functionality: modes 0-7
  EXPECT_EQ(rom(vga, 0xC000, 0x2710, 0), 0x00);  // the alternate table ends at once
  VideoRig cga(AdapterKind::kCga);
  // The lower half in the system ROM does not depend on the adapter, so a CGA machine has it even
  // without a video ROM.
  EXPECT_EQ(rom(cga, 0xF000, 0xFA6E, 0x41 * 8 + 2), f8[0x41 * 8 + 2]);
  EXPECT_EQ(rom(cga, 0xC000, 0x0100, 0x41 * 8 + 2), 0x00);  // no video BIOS at C000h
}

}  // namespace
