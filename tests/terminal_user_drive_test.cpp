// tavrik --terminal with no --drive boots the user's own drive: made at the first start
// from the build's ready drive, with a word of where it is, and from then on kept with
// what the user saved in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TerminalSession;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TerminalUserDrive, TheFirstStartMakesTheUsersDriveAndLaterStartsBootWhatWasSavedThere) {
  const fs::path data_home =
      fs::temp_directory_path() / ("tavrik_user_drive_test_" + std::to_string(::getpid()));
  fs::remove_all(data_home);
  const fs::path drive = data_home / "tavrik" / "drive";
  {
    TerminalSession tavrik(data_home);
    ASSERT_TRUE(tavrik.started());
    ASSERT_TRUE(tavrik.read_until_drawn("C:\\>")) << tavrik.output();
    EXPECT_NE(tavrik.output().find("your drive C: is the folder " + drive.string()),
              std::string::npos)
        << tavrik.output();
    EXPECT_EQ(read_file(drive / "TVK.EXE"), read_file(fs::path(TAVRIK_BUILT_DRIVE) / "TVK.EXE"));
    tavrik.send("echo kept>SAVED.TXT\r");
    ASSERT_TRUE(tavrik.read_until([&] { return !tavrik.drive_file("SAVED.TXT").empty(); }));
    EXPECT_EQ(tavrik.quit(), 0) << tavrik.output();
  }
  {
    TerminalSession tavrik(data_home);
    ASSERT_TRUE(tavrik.started());
    ASSERT_TRUE(tavrik.read_until_drawn("C:\\>")) << tavrik.output();
    const std::size_t prompt = tavrik.output().size();
    tavrik.send("type saved.txt\r");
    EXPECT_TRUE(tavrik.read_until_drawn("kept", prompt)) << tavrik.output();
    EXPECT_EQ(tavrik.output().find("your drive C:"), std::string::npos) << tavrik.output();
    EXPECT_EQ(tavrik.quit(), 0) << tavrik.output();
  }
  EXPECT_EQ(read_file(drive / "SAVED.TXT"), "kept\r\n");
  fs::remove_all(data_home);
}

}  // namespace
