// tavrik --headless without --drive boots a scratch copy of the build's ready drive in the
// temporary folder; a run ended by a signal, not by the end of its script, leaves no copy
// behind either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(60);  // a sanitized build starts slowly

// Waits until `done` says so; false when patience runs out first.
template <typename Done>
bool wait_until(Done done) {
  const auto end = Clock::now() + kPatience;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool has_copied_drive(const fs::path& temp) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(temp, ec)) {
    if (fs::exists(entry.path() / "drive" / "AUTOEXEC.BAT", ec)) return true;
  }
  return false;
}

struct EndingCase {
  const char* name;
  int signal;
  bool to_group;  // as Ctrl-C on a terminal: the whole process group
};

class HeadlessScratchDriveTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(HeadlessScratchDriveTest, ARunEndedByASignalLeavesNoCopyBehind) {
  const EndingCase& c = GetParam();
  const fs::path temp = fs::temp_directory_path() / ("tavrik_scratch_drive_" + std::string(c.name) +
                                                     "_" + std::to_string(::getpid()));
  fs::remove_all(temp);
  fs::create_directories(temp);
  int script[2];
  ASSERT_EQ(::pipe(script), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setpgid(0, 0);
    ::dup2(script[0], 0);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::close(script[1]);
    ::setenv("TMPDIR", temp.c_str(), 1);
    ::execl(TAVRIK_BINARY, "tavrik", "--headless", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(script[0]);
  // The script never ends: tavrik waits for its next line with the copy in place.
  EXPECT_TRUE(wait_until([&] { return has_copied_drive(temp); })) << "no copy made in " << temp;
  ::kill(c.to_group ? -pid : pid, c.signal);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_TRUE(wait_until([&] { return fs::is_empty(temp); }))
      << (fs::begin(fs::directory_iterator(temp)))->path() << " is left";
  ::close(script[1]);
  fs::remove_all(temp);
}

// With standard input closed, the guard's own pipe may get descriptor 0; the guard must
// still wait for the end of the run.
TEST(HeadlessScratchDrive, ARunWithoutStandardInputKeepsItsCopyToTheEnd) {
  const fs::path temp =
      fs::temp_directory_path() / ("tavrik_scratch_drive_no_input_" + std::to_string(::getpid()));
  fs::remove_all(temp);
  fs::create_directories(temp / "tmp");
  { std::ofstream(temp / "script.tvs") << "run echo kept>KEPT.TXT\nrun type kept.txt\nscreen\n"; }
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(0);
    const int out = ::open((temp / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::setenv("TMPDIR", (temp / "tmp").c_str(), 1);
    ::execl(TAVRIK_BINARY, "tavrik", "--headless", "--script", (temp / "script.tvs").c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(temp / "out.txt");
  const std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(out.find("C:\\>type kept.txt\nkept"), std::string::npos) << out;
  EXPECT_TRUE(wait_until([&] { return fs::is_empty(temp / "tmp"); }));
  fs::remove_all(temp);
}

INSTANTIATE_TEST_SUITE_P(Endings, HeadlessScratchDriveTest,
                         ::testing::Values(EndingCase{"CtrlCToTheGroup", SIGINT, true},
                                           EndingCase{"TermToTheGroup", SIGTERM, true},
                                           EndingCase{"KillToTheProcess", SIGKILL, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
