// INT 10h information and state calls per adapter: 1130h font information, 12h BL=10h,
// 1Ah, 1Bh and the 1Ch save/restore of the video state.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/case_names.h"
#include "video_test_rig.h"

namespace {

using machine::AdapterKind;
using platform::FarPtr;
using testing_support::adapter_case_name;
using testing_support::hex_case_name;
using video_testing::VideoRig;

// Sends INT 10h information calls to a freshly built VideoRig and compares the returned registers,
// or a buffer in emulated memory, with what the chosen adapter should answer. The parameterised
// tests take a table row per adapter, while the plain tests look at one behaviour of the VGA or
// EGA. Registers and buffers are filled with marker values beforehand, so a call that the adapter
// does not answer shows up as markers left in place. This pointer is the marker for ES:BP. The
// save and restore test depends on call order: ask for the size, save, disturb the state, restore.
constexpr FarPtr kPreset{0x1234, 0x5678};

// The pointer and the size are separate expectations because an adapter can answer one without the
// other: EGA font 6 leaves ES:BP alone yet still reports height and rows, while font 8 leaves both
// alone.
struct FontInfoCase {
  AdapterKind adapter;
  uint8_t bh;
  std::optional<FarPtr> font;  // nullopt: ES:BP comes back as the caller had it
  bool reports_size;           // CX = BDA 85h, DL = BDA 84h
};

class VideoFontInfoTest : public ::testing::TestWithParam<FontInfoCase> {};

TEST_P(VideoFontInfoTest, ReturnsThePointerAndCurrentHeightAndRows) {
  const FontInfoCase& c = GetParam();
  VideoRig rig(c.adapter);
  platform::Registers in;
  in.ax = 0x1130;
  // BH selects the font and BL carries a marker, so font 1 gives BX = 01B1h. The shift promotes to
  // int, hence the cast back to 16 bits.
  in.bx = static_cast<uint16_t>(c.bh << 8 | 0xB1);
  in.cx = 0xCCCC;
  in.dx = 0xDDDD;
  in.si = 0x5151;
  in.di = 0xD1D1;
  in.es = kPreset.segment;
  in.bp = kPreset.offset;
  const platform::Registers out = rig.int10(in);
  const FarPtr expected = c.font.value_or(kPreset);
  EXPECT_EQ((FarPtr{out.es, out.bp}), expected);
  EXPECT_EQ(out.ax, 0x1130);
  EXPECT_EQ(out.bx, in.bx);
  EXPECT_EQ(out.si, in.si);
  EXPECT_EQ(out.di, in.di);
  // Rows come back in DL alone. With DX = DDDDh going in, a sized answer is DD18h, so DH must keep
  // its marker in both branches.
  EXPECT_EQ(out.dh(), 0xDD);
  if (c.reports_size) {
    // The height is compared with the BIOS data area because it differs by adapter: the power-on
    // text mode uses 16 lines on the VGA and 14 on the EGA.
    EXPECT_EQ(out.cx, rig.bda16(BDA_OFFSET(character_height)));
    EXPECT_EQ(out.dl(), rig.bda8(BDA_OFFSET(video_rows)));
    // 18h is 24, the number of the last row on a 25-row screen. The fixed number catches the case
    // where the call and the data area agree on a wrong value.
    EXPECT_EQ(out.dl(), 0x18);
  } else {
    EXPECT_EQ(out.cx, 0xCCCC);
    EXPECT_EQ(out.dl(), 0xDD);
  }
}

constexpr FarPtr kC000(uint16_t offset) {
  return {0xC000, offset};
}

// Fonts 0 and 1 follow interrupt vectors 1Fh and 43h, so font 1 gives C000:1700 on the VGA but
// C000:0900 on the EGA, matching their power-on vectors. The CGA and MDA rows expect the call to
// change nothing.
INSTANTIATE_TEST_SUITE_P(PerAdapterAndFont, VideoFontInfoTest,
                         ::testing::Values(FontInfoCase{AdapterKind::kVga, 0, kC000(0x0500), true},
                                           FontInfoCase{AdapterKind::kVga, 1, kC000(0x1700), true},
                                           FontInfoCase{AdapterKind::kVga, 2, kC000(0x0900), true},
                                           FontInfoCase{AdapterKind::kVga, 3, kC000(0x0100), true},
                                           FontInfoCase{AdapterKind::kVga, 4, kC000(0x0500), true},
                                           FontInfoCase{AdapterKind::kVga, 5, kC000(0x2710), true},
                                           FontInfoCase{AdapterKind::kVga, 6, kC000(0x1700), true},
                                           FontInfoCase{AdapterKind::kVga, 7, kC000(0x2710), true},
                                           FontInfoCase{AdapterKind::kVga, 8, std::nullopt, false},
                                           FontInfoCase{AdapterKind::kEga, 0, kC000(0x0500), true},
                                           FontInfoCase{AdapterKind::kEga, 1, kC000(0x0900), true},
                                           FontInfoCase{AdapterKind::kEga, 2, kC000(0x0900), true},
                                           FontInfoCase{AdapterKind::kEga, 3, kC000(0x0100), true},
                                           FontInfoCase{AdapterKind::kEga, 4, kC000(0x0500), true},
                                           FontInfoCase{AdapterKind::kEga, 5, kC000(0x2710), true},
                                           FontInfoCase{AdapterKind::kEga, 6, std::nullopt, true},
                                           FontInfoCase{AdapterKind::kEga, 7, std::nullopt, true},
                                           FontInfoCase{AdapterKind::kEga, 8, std::nullopt, false},
                                           FontInfoCase{AdapterKind::kEgaMono, 1, kC000(0x0900),
                                                        true},
                                           FontInfoCase{AdapterKind::kCga, 0, std::nullopt, false},
                                           FontInfoCase{AdapterKind::kCga, 2, std::nullopt, false},
                                           FontInfoCase{AdapterKind::kMda, 1, std::nullopt, false},
                                           FontInfoCase{AdapterKind::kMda, 3, std::nullopt, false}),
                         [](const ::testing::TestParamInfo<FontInfoCase>& case_info) {
                           const auto& p = case_info.param;
                           // The font number is part of the name because an adapter occurs in
                           // several rows and GoogleTest needs unique names within a suite.
                           return adapter_case_name(p.adapter) + "_Font" + hex_case_name(p.bh);
                         });

TEST(VideoFontInfo, GraphicsFontOfMode13hIsThe8x8One) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0013);
  // BH = 1 asks for the font that vector 43h points to. After power-on that is C000:1700, so
  // getting C000:0100 and height 8 proves that the mode set moved the vector.
  platform::Registers r = rig.int10(0x1130, 0x0100);
  EXPECT_EQ((FarPtr{r.es, r.bp}), kC000(0x0100));
  EXPECT_EQ(r.cx, 8);
}

// For an adapter that ignores a call, the expected values are simply the registers that went in,
// such as BX = FF10h and CX = FFFFh on the CGA.
struct InfoCase {
  AdapterKind adapter;
  // BL = 10h is the subfunction and BH = FFh a marker. In an answer BH is 0 for colour and 1 for
  // mono, BL = 3 stands for 256 KB, and CL holds the switches: 09h for colour, 0Bh for mono, as in
  // BDA 88h.
  uint16_t bx, cx;          // after AH=12h BL=10h with BX=FF10h, CX=FFFFh
  // AL = 1Ah is the sign that the call is supported. Code 08h in BL is a VGA with a colour
  // display, and BH = 0 means no second adapter.
  uint16_t dcc_ax, dcc_bx;  // after AX=1A00h with BX=FFFFh
};

class VideoAdapterInfoTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(VideoAdapterInfoTest, AnswersEgaInformationAndDisplayCombination) {
  const InfoCase& c = GetParam();
  VideoRig rig(c.adapter);
  platform::Registers r = rig.int10(0x1200, 0xFF10, 0xFFFF);
  EXPECT_EQ(r.bx, c.bx);
  EXPECT_EQ(r.cx, c.cx);
  // AX stays as sent even where the call is answered, so callers have to recognise an EGA or VGA
  // by the change in BX.
  EXPECT_EQ(r.ax, 0x1200);
  r = rig.int10(0x1A00, 0xFFFF);
  EXPECT_EQ(r.ax, c.dcc_ax);
  EXPECT_EQ(r.bx, c.dcc_bx);
}

INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoAdapterInfoTest,
    ::testing::Values(InfoCase{AdapterKind::kVga, 0x0003, 0x0009, 0x1A1A, 0x0008},
                      InfoCase{AdapterKind::kEga, 0x0003, 0x0009, 0x1A00, 0xFFFF},
                      InfoCase{AdapterKind::kEgaMono, 0x0103, 0x000B, 0x1A00, 0xFFFF},
                      InfoCase{AdapterKind::kCga, 0xFF10, 0xFFFF, 0x1A00, 0xFFFF},
                      InfoCase{AdapterKind::kMda, 0xFF10, 0xFFFF, 0x1A00, 0xFFFF}),
    [](const ::testing::TestParamInfo<InfoCase>& case_info) {
      const auto& p = case_info.param;
      return adapter_case_name(p.adapter);
    });

TEST(VideoState, FunctionalityTableDescribesTheCurrentMode) {
  VideoRig rig(AdapterKind::kVga);
  // The marker fill makes a field that was not written read as EEh instead of a plausible zero.
  // Linear 90000h is the 9000:0000 passed in ES:DI.
  rig.memory().load(0x90000, std::vector<uint8_t>(64, 0xEE));
  platform::Registers in;
  in.ax = 0x1B00;
  in.es = 0x9000;
  in.di = 0;
  EXPECT_EQ(rig.int10(in).al(), 0x1B);
  const auto at = [&](uint32_t i) { return rig.memory().peek(0x90000 + i); };
  // The block starts with a far pointer, offset word first, to the static functionality table at
  // C000:2700.
  EXPECT_EQ(rig.memory().peek16(0x90000), 0x2700);
  EXPECT_EQ(rig.memory().peek16(0x90002), 0xC000);
  EXPECT_EQ(at(0x04), 0x03);
  // The mode takes one byte at 04h, so the words after it lie on odd addresses.
  EXPECT_EQ(rig.memory().peek16(0x90005), 80);
  EXPECT_EQ(rig.memory().peek16(0x90007), 0x1000);
  EXPECT_EQ(rig.memory().peek16(0x9001B), 0x0607);
  EXPECT_EQ(rig.memory().peek16(0x9001E), 0x03D4);
  // This field counts rows, unlike BDA 84h, which holds the last row number: 18h there becomes 25
  // here.
  EXPECT_EQ(at(0x22), 25);
  EXPECT_EQ(rig.memory().peek16(0x90023), 16);
  // The same display code that AX=1A00h returns in BL.
  EXPECT_EQ(at(0x25), 0x08);
  EXPECT_EQ(at(0x2A), 0x02);  // 400 scan lines
  EXPECT_EQ(at(0x31), 0x03);

  VideoRig ega(AdapterKind::kEga);
  ega.memory().load(0x90000, std::vector<uint8_t>(64, 0xEE));
  // The EGA gets the same request. AL staying 00h marks the call as unsupported, and the marker at
  // the mode byte shows that no answer was written there.
  EXPECT_EQ(ega.int10(in).ax, 0x1B00);
  EXPECT_EQ(ega.memory().peek(0x90004), 0xEE);
}

TEST(VideoState, SaveAndRestoreBringBackRegistersBdaAndDac) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x1010, 0x0005, 0x2A15, 0x3F00);  // DAC entry 5 = 3F 2A 15
  platform::Registers in;
  in.ax = 0x1C00;
  // The three low bits of CX select hardware registers, BIOS data and DAC. The same CX must go
  // with the size, save and restore calls, because it decides what the buffer contains.
  in.cx = 0x0007;
  const platform::Registers size = rig.int10(in);
  EXPECT_EQ(size.al(), 0x1C);
  ASSERT_GE(size.bx, 1);
  // BX counts blocks of 64 bytes, so this limit allows at most 64 blocks. It is an ASSERT because
  // the save below writes that much at 9000:0000.
  ASSERT_LE(size.bx * 64, 0x1000);

  machine::EgaVgaAdapter& vga = rig.ega();
  // Copies of the registers taken before anything is disturbed. They are the reference for the
  // comparison at the end.
  std::vector<uint8_t> crtc, sequencer, graphics, attribute;
  for (uint8_t i = 0; i < 0x19; ++i) crtc.push_back(vga.crtc_register(i));
  for (uint8_t i = 0; i < 5; ++i) sequencer.push_back(vga.sequencer_register(i));
  for (uint8_t i = 0; i < 9; ++i) graphics.push_back(vga.graphics_register(i));
  for (uint8_t i = 0; i < 0x15; ++i) attribute.push_back(vga.attribute_register(i));
  const uint8_t misc = vga.misc_output();

  in.ax = 0x1C01;
  in.es = 0x9000;
  in.bx = 0;
  EXPECT_EQ(rig.int10(in).al(), 0x1C);
  rig.int10(0x0012);
  // Blackens DAC entry 5 explicitly, so its old colour can come back only through the restore.
  rig.int10(0x1010, 0x0005, 0x0000, 0x0000);
  // Guards the test itself: if mode 12h left the vertical display end at mode 3's 8Fh, the
  // comparisons below could pass without a restore.
  ASSERT_NE(vga.crtc_register(0x12), crtc[0x12]);
  // ES:BX and CX still describe the saved buffer; only the function changes from save to restore.
  in.ax = 0x1C02;
  EXPECT_EQ(rig.int10(in).al(), 0x1C);

  for (uint8_t i = 0; i < 0x19; ++i) EXPECT_EQ(vga.crtc_register(i), crtc[i]) << "CR " << int{i};
  for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(vga.sequencer_register(i), sequencer[i]);
  for (uint8_t i = 0; i < 9; ++i) EXPECT_EQ(vga.graphics_register(i), graphics[i]);
  for (uint8_t i = 0; i < 0x15; ++i) EXPECT_EQ(vga.attribute_register(i), attribute[i]);
  EXPECT_EQ(vga.misc_output(), misc);
  // Loading the attribute controller cuts the display off until the palette source bit is set
  // again, so equal register values alone would not show that the picture is back.
  EXPECT_TRUE(vga.video_enabled());
  EXPECT_EQ(rig.bda8(BDA_OFFSET(video_mode)), 0x03);
  EXPECT_EQ(rig.bda16(BDA_OFFSET(video_page_size)), 0x1000);
  EXPECT_EQ(vga.dac().entry(5).red, 0x3F);
  EXPECT_EQ(vga.dac().entry(5).green, 0x2A);
  EXPECT_EQ(vga.dac().entry(5).blue, 0x15);
}

TEST(VideoState, SaveRestoreIsVgaOnly) {
  VideoRig rig(AdapterKind::kEga);
  // BX would receive the block count if the call were answered, so its marker must survive.
  const platform::Registers r = rig.int10(0x1C00, 0xBBBB, 0x0007);
  EXPECT_EQ(r.ax, 0x1C00);
  EXPECT_EQ(r.bx, 0xBBBB);
}

}  // namespace
