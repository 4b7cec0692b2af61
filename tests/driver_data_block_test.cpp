// The data block accessors: the same typed fields over an image buffer and over the
// resident copy in the virtual PC's memory, at the offsets of the block's layout.
#include <gtest/gtest.h>

#include <vector>

#include "common/data_block_view.h"
#include "common/driver_file.h"
#include "machine/machine_cpu.h"
#include "support/test_program.h"

namespace {

namespace f = common::field;

TEST(DriverDataBlockTest, FieldsLandAtTheirOffsetsLittleEndian) {
  std::vector<uint8_t> image(common::kDataBlockSize, 0);
  common::ImageBlock block{common::SpanByteStore(image)};
  block.set(f::config_version, 0x001F);
  block.set(f::layout_choice, 2);
  block.set(f::hot_key(4), 0xF00D);
  block.set(f::font_data_ptr(2), {0x1234, 0x10A7});
  block.set(f::font_height(3), 8);
  block.set(f::vector_previous(5), {0xF000, 0xE123});
  block.set(f::last_scan_line, 0x8F);
  EXPECT_EQ(image[0x1A], 0x1F);
  EXPECT_EQ(image[0x1B], 0x00);
  EXPECT_EQ(image[0x1E], 2);
  EXPECT_EQ(image[0x27], 0x0D);
  EXPECT_EQ(image[0x28], 0xF0);
  // slot 2 at 61h: data_ptr offset word then segment word
  EXPECT_EQ((std::vector<uint8_t>(image.begin() + 0x65, image.begin() + 0x69)),
            (std::vector<uint8_t>{0xA7, 0x10, 0x34, 0x12}));
  EXPECT_EQ(image[0x71], 8);
  // vector entry 5 at 1F6h + 2 + 5 x 8 = 220h: previous vector at +4
  EXPECT_EQ((std::vector<uint8_t>(image.begin() + 0x224, image.begin() + 0x228)),
            (std::vector<uint8_t>{0x23, 0xE1, 0x00, 0xF0}));
  EXPECT_EQ(image[0x1EB], 0x8F);
  EXPECT_EQ(block.get(f::font_data_ptr(2)), (platform::FarPtr{0x1234, 0x10A7}));
  EXPECT_EQ(block.get(f::hot_key(4)), 0xF00D);
}

TEST(DriverDataBlockTest, ImageStoreNeverReachesPastItsBuffer) {
  std::vector<uint8_t> image(0x20, 0xAA);
  common::ImageBlock block{common::SpanByteStore(image)};
  block.set(f::psp_seg, 0x1234);  // 1EEh: outside the 32 bytes
  EXPECT_EQ(block.get(f::psp_seg), 0x0000);
  EXPECT_EQ(image, std::vector<uint8_t>(0x20, 0xAA));
  EXPECT_FALSE(common::data_block_file_offset(std::vector<uint8_t>(9, 0)).has_value());
  std::vector<uint8_t> header(0x20, 0);
  header[8] = 0x21;
  EXPECT_EQ(common::data_block_file_offset(header), 0x210u);
}

// The resident copy: the same fields through the processor at segment:offset, with the
// mode bits changed by single read-modify-writes.
TEST(DriverDataBlockTest, ResidentBlockReadsAndWritesTheVirtualPcMemory) {
  machine::MachineConfig config;
  config.drive = std::filesystem::temp_directory_path();
  testing_support::TestProgram program;
  machine::Machine m(config, program.programs());
  m.power_on();
  constexpr uint16_t kSegment = 0x3000;
  program.set(0, [&](platform::Cpu& cpu) {
    common::ResidentBlock block{common::CpuByteStore(cpu, kSegment)};
    block.set(f::mode_flags, common::kLine26Mode);
    block.set_mode_bits(common::kStatusOnScreen | common::kLine26Wanted);
    block.clear_mode_bits(common::kLine26Wanted);
    block.set(f::screen_bytes, 8000);
    EXPECT_TRUE(block.has_mode(common::kStatusOnScreen));
    EXPECT_FALSE(block.has_mode(common::kLine26Wanted));
  });
  testing_support::TestProgram::point_vector(m, 0x60, program.place_stub(m, 0));
  m.run_interrupt(0x60, {});
  EXPECT_EQ(m.memory().peek(machine::linear(kSegment, 0x04)),
            common::kLine26Mode | common::kStatusOnScreen);
  EXPECT_EQ(m.memory().peek16(machine::linear(kSegment, 0x1E4)), 8000);
}

}  // namespace
