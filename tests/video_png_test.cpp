// PNG files of a rendered frame: readable by libpng with the frame's size and pixels,
// written whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "machine/video/pixel_renderer.h"
#include "machine/video/png_writer.h"
#include "support/case_names.h"
#include "video_test_rig.h"

#if TAVRIK_HAVE_PNG
#include <png.h>
#endif

namespace {

namespace fs = std::filesystem;
using machine::AdapterKind;
using testing_support::adapter_case_name;
using testing_support::hex_case_name;
using video_testing::VideoRig;

// Gives each test an empty folder of its own under the system's temporary directory, so that a
// test can compare the whole listing and notice a temporary file left beside the picture.
class VideoPngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's name holds a slash between the test and its case, so the path can be
    // two levels deep; create_directories makes both. Clearing the folder first drops what an
    // interrupted run left behind.
    folder_ = fs::temp_directory_path() / (std::string("tavrik_png_") + test->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Lists bare names, without descending into subfolders. Directory order is unspecified, so the
  // result is compared as a whole where one entry is expected and by its size otherwise.
  std::vector<std::string> files_in_folder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path folder_;
};

#if TAVRIK_HAVE_PNG

struct DecodedPng {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Decodes with libpng's simplified interface, independently of write_png: the first call reads the
// header and fills in the size, the second delivers the pixels. A failure of either gives nullopt.
std::optional<DecodedPng> read_png(const fs::path& file) {
  png_image image;
  // libpng wants the structure zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  // The format has to be set after the header is read, which stores the file's own format here,
  // and before PNG_IMAGE_SIZE, which depends on it. RGB means three bytes per pixel: 720x400 needs
  // 864000 bytes.
  image.format = PNG_FORMAT_RGB;
  DecodedPng decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which lets the buffer be compared
  // directly with the frame's bytes.
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return decoded;
}

// An adapter, the AX value that sets its mode (AH=00h, mode number in AL), and the frame size
// expected from it.
struct SizeCase {
  AdapterKind adapter;
  uint16_t mode_ax;
  int width, height;
};

class VideoPngSizeTest : public VideoPngTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(VideoPngSizeTest, TheFileReadsBackWithTheFramesSizeAndPixels) {
  const SizeCase& c = GetParam();
  VideoRig rig(c.adapter);
  rig.int10(c.mode_ax);
  rig.int10(0x0E41, 0x0007);  // some text: an 'A' at the top left
  // The frame is kept, so the file is compared with the very pixels that were written, not with a
  // second rendering.
  const machine::PixelFrame frame = machine::render_frame(rig.video());
  const fs::path file = folder_ / "screen.png";
  ASSERT_EQ(machine::write_png(frame, file), std::nullopt);
  const std::optional<DecodedPng> decoded = read_png(file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, c.width);
  EXPECT_EQ(decoded->height, c.height);
  EXPECT_EQ(decoded->rgb, frame.bytes());
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{"screen.png"});
}

// The sizes are 80x25 cells times the cell of each adapter: 9x16 on the VGA (720x400), 8x14 on the
// EGA, 8x8 on the CGA and 9x14 on the MDA.
INSTANTIATE_TEST_SUITE_P(PerAdapter, VideoPngSizeTest,
                         ::testing::Values(SizeCase{AdapterKind::kVga, 0x0003, 720, 400},
                                           SizeCase{AdapterKind::kEga, 0x0003, 640, 350},
                                           SizeCase{AdapterKind::kCga, 0x0003, 640, 200},
                                           SizeCase{AdapterKind::kMda, 0x0007, 720, 350}),
                         [](const ::testing::TestParamInfo<SizeCase>& case_info) {
                           const auto& p = case_info.param;
                           return adapter_case_name(p.adapter) + "_Mode" + hex_case_name(p.mode_ax);
                         });

TEST_F(VideoPngTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  VideoRig rig(AdapterKind::kVga);
  const fs::path file = folder_ / "keep.png";
  ASSERT_EQ(machine::write_png(machine::render_frame(rig.video()), file), std::nullopt);
  std::ifstream before_stream(file, std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(before_stream), {}};

  // A default-constructed frame makes the second write fail while a good file already has the
  // name; that file must keep its bytes.
  const std::optional<std::string> error = machine::write_png(machine::PixelFrame(), file);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(file.string()), std::string::npos) << *error;
  std::ifstream after_stream(file, std::ios::binary);
  const std::string after{std::istreambuf_iterator<char>(after_stream), {}};
  EXPECT_EQ(after, before);
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{"keep.png"});
}

TEST_F(VideoPngTest, AnUnwritablePlaceIsAnErrorNamingTheFile) {
  VideoRig rig(AdapterKind::kVga);
  const machine::PixelFrame frame = machine::render_frame(rig.video());
  const fs::path missing = folder_ / "no_such_folder" / "x.png";
  std::optional<std::string> error = machine::write_png(frame, missing);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(missing.string()), std::string::npos) << *error;
  // This is the system's text for a missing path, so the message must carry the cause as well as
  // the name.
  EXPECT_NE(error->find("No such file"), std::string::npos) << *error;

  fs::create_directories(folder_ / "a_folder");
  error = machine::write_png(frame, folder_ / "a_folder");
  ASSERT_TRUE(error);
  EXPECT_TRUE(fs::is_directory(folder_ / "a_folder"));
  // A folder at the name must neither be replaced nor receive a file inside it.
  EXPECT_TRUE(fs::is_empty(folder_ / "a_folder"));
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{"a_folder"});
}

// Only a regular file is written over; anything else at the name stays as it was and the
// write is refused, naming the file.
TEST_F(VideoPngTest, AnythingButARegularFileIsNeverWrittenOver) {
  VideoRig rig(AdapterKind::kVga);
  const machine::PixelFrame frame = machine::render_frame(rig.video());
  const fs::path target = folder_ / "target.txt";
  std::ofstream(target) << "kept";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  };
  // Each maker puts a different kind of entry at the same name. A FIFO with no reader would block
  // a plain open for writing, and a link that was followed would change or create a file
  // elsewhere.
  const std::vector<Case> cases = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       fs::file_type::fifo},
      {"a link to a file", [&](const fs::path& p) { fs::create_symlink(target, p); },
       fs::file_type::symlink},
      {"a link to nothing", [&](const fs::path& p) { fs::create_symlink(folder_ / "none", p); },
       fs::file_type::symlink},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
  };
  for (const Case& c : cases) {
    const fs::path place = folder_ / "place.png";
    c.make(place);
    const std::optional<std::string> error = machine::write_png(frame, place);
    ASSERT_TRUE(error) << c.name;
    EXPECT_NE(error->find(place.string()), std::string::npos) << *error;
    EXPECT_NE(error->find("not a regular file"), std::string::npos) << *error;
    // symlink_status looks at the link itself; status would follow it and miss a link replaced by
    // a file.
    EXPECT_EQ(fs::symlink_status(place).type(), c.type) << c.name;
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept") << c.name;
    EXPECT_FALSE(fs::exists(folder_ / "none")) << c.name;
    // The two entries are target.txt and the one at place.png.
    EXPECT_EQ(files_in_folder().size(), 2u) << c.name;  // no temporary left
    // Frees the name for the next case; for a link this removes the link and leaves its target.
    fs::remove_all(place);
  }
}

#else  // a build without libpng

// The same call must then return an error that names the library, and must not leave even an empty
// file.
TEST_F(VideoPngTest, WithoutLibpngWritingFailsAndSaysWhy) {
  VideoRig rig(AdapterKind::kVga);
  const fs::path file = folder_ / "screen.png";
  const std::optional<std::string> error =
      machine::write_png(machine::render_frame(rig.video()), file);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("libpng"), std::string::npos);
  EXPECT_FALSE(fs::exists(file));
}

#endif

}  // namespace
