// The adapters as hardware: what the monitor displays from the CRTC state, the memory
// windows and planes, the ports each adapter has, the status port's beam in virtual
// time, CGA snow, and inspector reads that change nothing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "machine/pit.h"
#include "support/case_names.h"
#include "video_test_rig.h"

namespace {

using machine::AdapterKind;
using testing_support::adapter_case_name;
using testing_support::hex_case_name;
using video_testing::VideoRig;

// The port base comes from the BIOS data area, so one helper serves adapters whose CRTC sits at
// 3B4h as well as those at 3D4h. The index must go out first, because the data port writes
// whichever register was selected last; that selection stays in force after the return.
void crtc_out(VideoRig& rig, uint8_t index, uint8_t value) {
  const uint16_t base = rig.bda16(BDA_OFFSET(crtc_base));
  rig.machine().io().out(base, index);
  rig.machine().io().out(static_cast<uint16_t>(base + 1), value);
}

// An empty crtc_writes list checks the state the rig starts in. The writes go out in list order,
// which matters on the VGA: CR11 has to unlock CR00-CR07 before a write to one of them counts.
struct RowsCase {
  const char* name;
  AdapterKind adapter;
  std::vector<std::pair<uint8_t, uint8_t>> crtc_writes;
  std::size_t rows;
  std::size_t columns;
};

class VideoDisplayedRowsTest : public ::testing::TestWithParam<RowsCase> {};

// Each expected count is displayed scan lines divided by cell height. On the VGA the last line is
// CR12 plus bit 8 from CR07 bit 1 and bit 9 from CR07 bit 6: CR12 = 9Fh gives 19Fh = 415, so 416
// lines / 16 = 26 rows. The row count is asserted fatally, so the width loop never runs over a
// wrong set of rows.
TEST_P(VideoDisplayedRowsTest, FollowTheCrtcProgramming) {
  const RowsCase& c = GetParam();
  VideoRig rig(c.adapter);
  for (auto [index, value] : c.crtc_writes) crtc_out(rig, index, value);
  const std::vector<machine::TextRow> rows = rig.video().displayed_text();
  ASSERT_EQ(rows.size(), c.rows);
  for (const machine::TextRow& row : rows) EXPECT_EQ(row.size(), c.columns);
}

// CR11 = 0Eh clears the protect bit 7. CR07 = 1Dh then drops bit 8, leaving 8Fh + 1 = 144 lines, 9
// rows; still protected, it leaves 25. CR07 = 5Dh with CR12 = 0Fh gives 20Fh + 1 = 528 lines, 33
// rows. CR09 = 47h means 8-line cells, 400 / 8 = 50, and keeps line compare bit 9 in bit 6. CR01
// holds columns less one, so 27h is 40. The EGA has 14-line cells: 16Bh + 1 = 364, 26 rows. The
// CGA and MDA count rows directly in CR06.
INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoDisplayedRowsTest,
    ::testing::Values(
        RowsCase{"VgaMode3", AdapterKind::kVga, {}, 25, 80},
        RowsCase{"Vga26RowsOf16Lines", AdapterKind::kVga, {{0x12, 0x9F}}, 26, 80},
        RowsCase{"Vga8LineCells", AdapterKind::kVga, {{0x09, 0x47}}, 50, 80},
        RowsCase{"VgaProtectedOverflowKept", AdapterKind::kVga, {{0x07, 0x1D}}, 25, 80},
        RowsCase{"VgaUnprotectedOverflow", AdapterKind::kVga, {{0x11, 0x0E}, {0x07, 0x1D}}, 9, 80},
        RowsCase{"VgaDisplayEndBit9",
                 AdapterKind::kVga,
                 {{0x11, 0x0E}, {0x07, 0x5D}, {0x12, 0x0F}},
                 33,
                 80},
        RowsCase{"VgaProtectedColumnsKept", AdapterKind::kVga, {{0x01, 0x27}}, 25, 80},
        RowsCase{"Vga40Columns", AdapterKind::kVga, {{0x11, 0x0E}, {0x01, 0x27}}, 25, 40},
        RowsCase{"Ega26Rows", AdapterKind::kEga, {{0x12, 0x6B}}, 26, 80},
        RowsCase{"EgaMono", AdapterKind::kEgaMono, {}, 25, 80},
        RowsCase{"Cga26Rows", AdapterKind::kCga, {{0x06, 0x1A}}, 26, 80},
        RowsCase{"Mda26Rows", AdapterKind::kMda, {{0x06, 0x1A}}, 26, 80}),
    [](const ::testing::TestParamInfo<RowsCase>& case_info) {
      return std::string(case_info.param.name);
    });

// A row is 80 cells of 2 bytes, so offset 25 * 160 is the first character past the normal screen.
// The size check before the CRTC write shows that the Z is in memory but not yet displayed.
TEST(VideoDisplayedText, TwentySixthRowShowsTheMemoryAfterRow25) {
  VideoRig rig(AdapterKind::kVga);
  rig.memory().write(0xB8000 + 25 * 160, 'Z');
  EXPECT_EQ(rig.video().displayed_text().size(), 25u);
  crtc_out(rig, 0x12, 0x9F);
  EXPECT_EQ(rig.row_text(25)[0], 'Z');
}

TEST(VideoDisplayedText, StartAddressAndSplitScreenChooseTheMemoryShown) {
  VideoRig rig(AdapterKind::kVga);
  rig.memory().write(0xB8000, 'T');
  rig.memory().write(0xB8000 + 160, 'U');
  // The start address counts character cells, not bytes: 80 cells are the 160 bytes of one row.
  crtc_out(rig, 0x0D, 80);  // start one row down
  EXPECT_EQ(rig.row_text(0)[0], 'U');
  crtc_out(rig, 0x09, 0x0F);  // line compare bit 9 off (bit 8 stays on in CR07)
  crtc_out(rig, 0x18, 0x7F);  // line compare 383: the last row restarts at address 0
  EXPECT_EQ(rig.row_text(24)[0], 'T');
  EXPECT_EQ(rig.row_text(23)[0], ' ');
}

TEST(VideoCursorView, FollowsTheCrtcAndHidesWithTheShape) {
  VideoRig rig(AdapterKind::kVga);
  // DX carries the row in DH and the column in DL: 0Ch is 12 and 22h is 34.
  rig.int10(0x0200, 0, 0, 0x0C22);
  machine::CursorView v = rig.video().cursor();
  EXPECT_TRUE(v.visible);
  EXPECT_EQ(v.row, 12);
  EXPECT_EQ(v.column, 0x22);
  EXPECT_EQ(v.first_line, 13);
  EXPECT_EQ(v.last_line, 14);
  rig.int10(0x0100, 0, 0x2000);
  EXPECT_FALSE(rig.video().cursor().visible);
  VideoRig cga(AdapterKind::kCga);
  cga.int10(0x0100, 0, 0x2607);
  EXPECT_FALSE(cga.video().cursor().visible);
}

struct PortCase {
  AdapterKind adapter;
  uint16_t port;
};

class VideoAbsentPortTest : public ::testing::TestWithParam<PortCase> {};

// FFh is what a read gives when no device answers. The cases cover ports of another adapter
// family, the CRTC or status address of the other of the colour and mono settings, and EGA
// registers that can be written but not read, such as the sequencer data port 3C5h.
TEST_P(VideoAbsentPortTest, ReadsFF) {
  VideoRig rig(GetParam().adapter);
  EXPECT_EQ(rig.machine().io().in(GetParam().port), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoAbsentPortTest,
    ::testing::Values(PortCase{AdapterKind::kCga, 0x3C5}, PortCase{AdapterKind::kCga, 0x3CC},
                      PortCase{AdapterKind::kCga, 0x3BA}, PortCase{AdapterKind::kCga, 0x3DD},
                      PortCase{AdapterKind::kMda, 0x3DA}, PortCase{AdapterKind::kMda, 0x3D5},
                      PortCase{AdapterKind::kMda, 0x3C0}, PortCase{AdapterKind::kEga, 0x3CC},
                      PortCase{AdapterKind::kEga, 0x3C5}, PortCase{AdapterKind::kEga, 0x3C1},
                      PortCase{AdapterKind::kEga, 0x3BA}, PortCase{AdapterKind::kEga, 0x3DD},
                      PortCase{AdapterKind::kVga, 0x3B5}, PortCase{AdapterKind::kVga, 0x3BA},
                      PortCase{AdapterKind::kVga, 0x3DD}, PortCase{AdapterKind::kEgaMono, 0x3DA}),
    [](const ::testing::TestParamInfo<PortCase>& case_info) {
      // An adapter occurs with several ports, so the port is part of the name; gtest needs each
      // name in a suite to be unique.
      return adapter_case_name(case_info.param.adapter) + "_Port" +
             hex_case_name(case_info.param.port, 3);
    });

TEST(VideoPorts, CrtcReadBackFollowsTheChip) {
  VideoRig vga(AdapterKind::kVga);
  vga.machine().io().out(0x3D4, 0x09);
  EXPECT_EQ(vga.machine().io().in(0x3D4), 0x09);
  EXPECT_EQ(vga.machine().io().in(0x3D5), 0x4F);
  VideoRig ega(AdapterKind::kEga);
  // Puts the cursor at row 0, column 1, so that the low cursor address byte, CR0F, holds a known
  // 01h for the read below.
  ega.int10(0x0200, 0, 0, 0x0001);
  ega.machine().io().out(0x3D4, 0x09);
  EXPECT_EQ(ega.machine().io().in(0x3D5), 0xFF);  // the EGA's CRTC is write-only there
  ega.machine().io().out(0x3D4, 0x0F);
  EXPECT_EQ(ega.machine().io().in(0x3D5), 0x01);
  VideoRig cga(AdapterKind::kCga);
  cga.machine().io().out(0x3D4, 0x01);
  EXPECT_EQ(cga.machine().io().in(0x3D5), 0x00);  // a write-only 6845 register
  cga.machine().io().out(0x3D0, 0x0E);            // 3D0h-3D7h mirror the index and data ports
  cga.machine().io().out(0x3D1, 0x12);
  // The register view confirms that the mirrored ports reached CR0E. The read through 3D5h then
  // works without a new index write, since both port pairs share one index.
  EXPECT_EQ(cga.video().crtc_register(0x0E), 0x12);
  EXPECT_EQ(cga.machine().io().in(0x3D5), 0x12);
}

TEST(VideoPorts, FontSelectPortLatchesOnAdaptersWithoutEga) {
  for (AdapterKind kind : {AdapterKind::kCga, AdapterKind::kMda}) {
    VideoRig rig(kind);
    EXPECT_FALSE(rig.video().font_select_latch().has_value());
    // Discards the port writes logged so far, so that the log below holds just the two font select
    // writes.
    rig.machine().io().take_log();
    rig.machine().io().out(0x3DD, 0x21);
    rig.machine().io().out(0x3DD, 0x05);
    // The latch keeps only the last value, while the log keeps both writes in order; the first,
    // 21h, can be seen only there.
    EXPECT_EQ(rig.video().font_select_latch(), 0x05);
    const std::vector<machine::PortWrite> log = rig.machine().io().take_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].port, 0x3DD);
    EXPECT_EQ(log[0].value, 0x21);
  }
  VideoRig vga(AdapterKind::kVga);
  vga.machine().io().out(0x3DD, 0x05);
  EXPECT_FALSE(vga.video().font_select_latch().has_value());
}

struct WindowCase {
  AdapterKind adapter;
  uint16_t mode_ax;
  uint32_t written;
  uint32_t mirror;  // reads what was written
  uint32_t absent;  // outside the adapter's window: FFh
};

class VideoMemoryWindowTest : public ::testing::TestWithParam<WindowCase> {};

// The mode is set before any access because the VGA's window depends on it: B8000h in mode 3,
// B0000h in mode 7. The CGA's 16 KB repeat at +4000h (B8010h and BC010h), and the MDA's 4 KB
// repeat up to B7FFFh, hence B7010h. Where mirror equals written, the case claims no mirror.
TEST_P(VideoMemoryWindowTest, DecodesItsWindowAndMirrors) {
  const WindowCase& c = GetParam();
  VideoRig rig(c.adapter);
  rig.int10(c.mode_ax);
  rig.memory().write(c.written, 0x5A);
  EXPECT_EQ(rig.memory().peek(c.written), 0x5A);
  EXPECT_EQ(rig.memory().peek(c.mirror), 0x5A);
  EXPECT_EQ(rig.memory().read(c.absent), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    PerAdapter, VideoMemoryWindowTest,
    ::testing::Values(WindowCase{AdapterKind::kCga, 0x0003, 0xB8010, 0xBC010, 0xB0010},
                      WindowCase{AdapterKind::kMda, 0x0007, 0xB0010, 0xB7010, 0xB8010},
                      WindowCase{AdapterKind::kVga, 0x0003, 0xB8010, 0xB8010, 0xA0010},
                      WindowCase{AdapterKind::kVga, 0x0007, 0xB0010, 0xB0010, 0xB8010},
                      WindowCase{AdapterKind::kEga, 0x0003, 0xB8010, 0xB8010, 0xB0010}),
    [](const ::testing::TestParamInfo<WindowCase>& case_info) {
      return adapter_case_name(case_info.param.adapter) + "_Mode" +
             hex_case_name(case_info.param.mode_ax);
    });

// The low address bit picks the plane and is dropped from the plane offset: B8000h is plane 0
// offset 0, B8001h plane 1 offset 0, B8002h plane 0 offset 2. Odd plane offsets therefore stay
// unused, which the zero at plane 1 offset 1 checks.
TEST(VideoPlanes, TextModeMapsEvenAddressesToPlaneZeroAndOddToPlaneOne) {
  VideoRig rig(AdapterKind::kVga);
  for (uint8_t b : {uint8_t{'A'}, uint8_t{0x1F}, uint8_t{'B'}}) {
    static uint32_t at = 0xB8000;
    rig.memory().write(at++, b);
  }
  const machine::PlaneMemory& planes = rig.ega().planes();
  EXPECT_EQ(planes.at(0, 0), 'A');
  EXPECT_EQ(planes.at(1, 0), 0x1F);
  EXPECT_EQ(planes.at(0, 2), 'B');
  EXPECT_EQ(planes.at(1, 1), 0x00);
  EXPECT_EQ(rig.video().displayed_text()[0][1].character, 'B');
}

TEST(VideoPlanes, WriteModeZeroAppliesSetResetAndBitMaskOverTheLatches) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0012);
  machine::IoBus& io = rig.machine().io();
  rig.memory().write(0xA0000, 0xFF);  // all four planes FFh (map mask 0Fh)
  rig.memory().read(0xA0000);         // latches FFh
  io.out(0x3CE, 0x00);
  io.out(0x3CF, 0x05);  // set/reset colour 0101b
  io.out(0x3CE, 0x01);
  io.out(0x3CF, 0x0F);  // for every plane
  io.out(0x3CE, 0x08);
  io.out(0x3CF, 0xF0);  // only the left four pixels change
  // The CPU byte 00h has no effect, since set/reset is enabled for all planes. Planes 0 and 2 get
  // ones and planes 1 and 3 zeros in the left four bits; the right four come from the latches as
  // ones. That makes F0h | 0Fh = FFh and 00h | 0Fh = 0Fh.
  rig.memory().write(0xA0000, 0x00);
  const machine::PlaneMemory& planes = rig.ega().planes();
  EXPECT_EQ(planes.at(0, 0), 0xFF);
  EXPECT_EQ(planes.at(1, 0), 0x0F);
  EXPECT_EQ(planes.at(2, 0), 0xFF);
  EXPECT_EQ(planes.at(3, 0), 0x0F);
  io.out(0x3CE, 0x05);
  io.out(0x3CF, 0x08);  // read mode 1: compare with colour 0101b in all planes
  io.out(0x3CE, 0x02);
  io.out(0x3CF, 0x05);
  // The left four pixels have colour 0101b and match, the right four have 1111b and do not, so the
  // result is F0h.
  EXPECT_EQ(rig.memory().read(0xA0000), 0xF0);
}

// Samples the status port for `frames` frames and records what changed.
struct StatusSamples {
  std::vector<uint64_t> retrace_starts;  // clocks at which vertical retrace began
  int display_changes = 0;               // changes of bit 0
  bool both_bit0_values = false;
};

// Polls the port from code running on the emulated CPU until the requested number of frames has
// passed on the virtual clock, which counts PIT ticks. The flag selects the retrace bit: bit 7,
// low during retrace, or bit 3, high during retrace. frames_per_second sets only the length of the
// sampling; the measured rate is judged by expect_frame_rate.
StatusSamples sample_status(VideoRig& rig, uint16_t port, bool retrace_active_low_bit7,
                            int frames_per_second, int frames) {
  StatusSamples s;
  rig.run([&](platform::Cpu& cpu) {
    machine::Machine& m = machine::machine_of(cpu);
    const uint64_t until = m.clock() + machine::kPitHz * static_cast<uint64_t>(frames) /
                                           static_cast<uint64_t>(frames_per_second);
    bool in_retrace = true;  // a retrace under way at the start does not count
    // -1 means no earlier sample, so the first read is not counted as a change.
    int last_bit0 = -1;
    bool seen[2] = {false, false};
    while (m.clock() < until) {
      // The time is taken before the port read, so every start is stamped at the same point of the
      // polling loop.
      const uint64_t at = m.clock();
      const uint8_t v = cpu.in8(port);
      const bool retrace = retrace_active_low_bit7 ? (v & 0x80) == 0 : (v & 0x08) != 0;
      if (retrace && !in_retrace) s.retrace_starts.push_back(at);
      in_retrace = retrace;
      const int bit0 = v & 1;
      if (last_bit0 >= 0 && bit0 != last_bit0) ++s.display_changes;
      last_bit0 = bit0;
      seen[bit0] = true;
    }
    s.both_bit0_values = seen[0] && seen[1];
  });
  return s;
}

// Retraces start once a frame: 5 or 6 starts in 6 frames, a frame apart.
void expect_frame_rate(const StatusSamples& s, int frames_per_second) {
  // At least two starts are needed for an interval to exist, so a shortfall ends the check here
  // instead of letting the loop below pass without comparing anything.
  ASSERT_GE(s.retrace_starts.size(), 5u);
  ASSERT_LE(s.retrace_starts.size(), 6u);
  const double frame = static_cast<double>(machine::kPitHz) / frames_per_second;
  for (std::size_t i = 1; i < s.retrace_starts.size(); ++i) {
    // A start is noticed only at the next poll, so an interval may be off by a few ticks; 4 ticks
    // are about 3.4 microseconds.
    EXPECT_NEAR(static_cast<double>(s.retrace_starts[i] - s.retrace_starts[i - 1]), frame, 4.0);
  }
}

struct BeamCase {
  AdapterKind adapter;
  uint16_t port;
  bool active_low_bit7;
  int frames_per_second;
};

class VideoStatusPortTest : public ::testing::TestWithParam<BeamCase> {};

TEST_P(VideoStatusPortTest, RetraceBitsFollowTheBeamInVirtualTime) {
  const BeamCase& c = GetParam();
  VideoRig rig(c.adapter);
  const StatusSamples s = sample_status(rig, c.port, c.active_low_bit7, c.frames_per_second, 6);
  expect_frame_rate(s, c.frames_per_second);
  EXPECT_TRUE(s.both_bit0_values);
  EXPECT_GT(s.display_changes, 6 * 100);  // a change each line at least
}

INSTANTIATE_TEST_SUITE_P(PerAdapter, VideoStatusPortTest,
                         ::testing::Values(BeamCase{AdapterKind::kVga, 0x3DA, false, 70},
                                           BeamCase{AdapterKind::kEga, 0x3DA, false, 60},
                                           BeamCase{AdapterKind::kEgaMono, 0x3BA, false, 50},
                                           BeamCase{AdapterKind::kCga, 0x3DA, false, 60},
                                           BeamCase{AdapterKind::kMda, 0x3BA, true, 50}),
                         [](const ::testing::TestParamInfo<BeamCase>& case_info) {
                           return adapter_case_name(case_info.param.adapter);
                         });

TEST(VideoStatusPort, VgaRunsAt60HzIn480LineModes) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0012);
  // The tolerance tells the rates apart: at 70 Hz a frame would be about 17,045 ticks instead of
  // 19,886, far more than 4 ticks off.
  expect_frame_rate(sample_status(rig, 0x3DA, false, 60, 6), 60);
}

TEST(VideoSnow, CgaCountsWritesWhileTheBeamDrawsAndNotInRetrace) {
  VideoRig rig(AdapterKind::kCga);
  // Waits until status bit 0 has the wanted level, then makes a single write to text memory. Bit 0
  // is 1 while the beam is not drawing. The loop ends only if that level comes round, so the bit
  // must still reach 0 after video is switched off below.
  const auto write_when = [&](bool blanking) {
    rig.run([&](platform::Cpu& cpu) {
      while (((cpu.in8(0x3DA) & 1) != 0) != blanking) {
      }
      cpu.write8(0xB800, 0x0100, 'S');
    });
  };
  // Counts are compared with this starting value, so snow from earlier writes does not matter.
  const uint64_t start = rig.video().snow_count();
  write_when(true);
  EXPECT_EQ(rig.video().snow_count(), start);
  write_when(false);
  EXPECT_EQ(rig.video().snow_count(), start + 1);
  // Bit 3 of the mode control port enables video and bit 0 selects 80 columns: 21h has bit 3
  // clear, and 28h below has it set with bit 0 clear.
  rig.machine().io().out(0x3D8, 0x21);  // video off: no snow
  write_when(false);
  EXPECT_EQ(rig.video().snow_count(), start + 1);
  rig.machine().io().out(0x3D8, 0x28);  // 40-column text takes no snow either
  write_when(false);
  EXPECT_EQ(rig.video().snow_count(), start + 1);
}

TEST(VideoInspector, PortPeekLeavesTheAttributeFlipFlopAndTheDacAlone) {
  VideoRig rig(AdapterKind::kVga);
  machine::IoBus& io = rig.machine().io();
  // Reading the status port puts the flip-flop into its index state, so the next write to 3C0h is
  // certain to be an index.
  io.in(0x3DA);
  io.out(0x3C0, 0x11);  // index: overscan; the flip-flop now waits for data
  EXPECT_EQ(io.peek(0x3DA), io.peek(0x3DA));
  io.out(0x3C0, 0x05);  // still data: a peek did not reset the flip-flop
  EXPECT_EQ(rig.ega().attribute_register(0x11), 0x05);
  // The data write returned the flip-flop to index, so this is an index write; its bit 5 gives the
  // palette back to the display.
  io.out(0x3C0, 0x20);
  // Selects DAC entry 1 for reading. Each CPU read of 3C9h steps from red to green to blue; had a
  // peek stepped too, the first in() below would not return red.
  io.out(0x3C7, 0x01);
  const uint8_t red = io.peek(0x3C9);
  EXPECT_EQ(io.peek(0x3C9), red);
  EXPECT_EQ(io.in(0x3C9), red);
  EXPECT_EQ(io.in(0x3C9), rig.ega().dac().entry(1).green);
  io.in(0x3DA);
  io.out(0x3C0, 0x11);
  io.in(0x3DA);         // a CPU read resets it
  // 31h is index 11h with bit 5 set. Had the flip-flop still waited for data, register 11h would
  // now hold 31h instead of 05h.
  io.out(0x3C0, 0x31);  // so this is an index again
  EXPECT_EQ(rig.ega().attribute_register(0x11), 0x05);
}

// A CPU read loads the latches of all four planes, and later writes may use them, so an inspector
// read must not load them. The two addresses hold different bytes, 81h and 7Eh, so the latch value
// shows which address was read last by the CPU.
TEST(VideoInspector, MemoryPeekLeavesTheLatchesAlone) {
  VideoRig rig(AdapterKind::kVga);
  rig.int10(0x0012);
  rig.memory().write(0xA0000, 0x81);
  rig.memory().write(0xA0001, 0x7E);
  rig.memory().read(0xA0000);
  EXPECT_EQ(rig.ega().planes().latch(2), 0x81);
  EXPECT_EQ(rig.memory().peek(0xA0001), 0x7E);
  EXPECT_EQ(rig.ega().planes().latch(2), 0x81);
  rig.memory().read(0xA0001);
  EXPECT_EQ(rig.ega().planes().latch(2), 0x7E);
}

}  // namespace
