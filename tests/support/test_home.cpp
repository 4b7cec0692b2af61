// Every test process runs with HOME and XDG_DATA_HOME in a fresh folder of its own, removed
// at its end, so that no test (nor a tavrik it starts) reads or writes the user's own
// tavrik folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class TestHome : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tavrik_test_home_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "home");
    fs::create_directories(folder_ / "data");
    ASSERT_EQ(::setenv("HOME", (folder_ / "home").c_str(), 1), 0);
    ASSERT_EQ(::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1), 0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

 private:
  fs::path folder_;
};

[[maybe_unused]] ::testing::Environment* const kTestHome =
    ::testing::AddGlobalTestEnvironment(new TestHome);

}  // namespace
