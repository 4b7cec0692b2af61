// Drive C: against a host process that swaps a folder of the drive with a link to a
// folder outside it (rename with RENAME_EXCHANGE, over and over) while a program works
// in that folder: whatever moment a swap falls on, nothing outside is created, moved,
// read or written. The swaps and the program's rounds are bounded in count and time;
// the test asserts only what is outside afterwards and what the program read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <string>

#include "support/dos_fixture.h"

namespace {

using platform::Registers;
using testing_support::DosFixture;
using testing_support::kDataSegment;

namespace fs = std::filesystem;

constexpr int kMostRounds = 1500;
constexpr int kMostSwaps = 2000000;
constexpr auto kLongestRun = std::chrono::seconds(4);
constexpr const char* kOutsideText = "outside secret";

// What the swapping process and the test share.
struct SwapState {
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
};

struct SwapCase {
  const char* name;
  bool relative_link;  // "../OUTSIDE" rather than the absolute path
};

void PrintTo(const SwapCase& c, std::ostream* os) {
  *os << c.name;
}

class DosDriveRaceTest : public DosFixture, public ::testing::WithParamInterface<SwapCase> {
 protected:
  DosDriveRaceTest() {
    fs::create_directory(root_ / "OUTSIDE");
    std::ofstream(root_ / "OUTSIDE" / "FILE.TXT") << kOutsideText;
    fs::create_directory(drive_ / "SUB");
    write_host_file("SUB/FILE.TXT", "inside");
    write_host_file("KEEP.TXT", "keep");
    if (GetParam().relative_link) {
      fs::create_symlink("../OUTSIDE", drive_ / "SUBX");
    } else {
      fs::create_symlink(root_ / "OUTSIDE", drive_ / "SUBX");
    }
  }

  // One round of what a program does in SUB; returns what its reads gave.
  std::string round(int n) {
    std::string read;
    const std::string name = "SUB\\NEW" + std::to_string(n % 10) + ".TXT";
    Registers c = create_path(name);
    if (!c.carry()) {
      write_handle(c.ax, {'n', 'e', 'w'});
      int21(0x3E00, c.ax);
      put_string(0, name);
      int21(0x4100);
    }
    Registers o = open_path("SUB\\FILE.TXT", 2);
    if (!o.carry()) {
      Registers r = read_handle(o.ax, 64);
      if (!r.carry()) {
        std::vector<uint8_t> bytes = get_bytes(0x1000, r.ax);
        read.assign(bytes.begin(), bytes.end());
      }
      int21(0x4202, o.ax);  // to the end, then append
      write_handle(o.ax, {'+'});
      int21(0x3E00, o.ax);
    }
    put_string(0, "SUB\\DIR");
    if (!int21(0x3900).carry()) {
      put_string(0, "SUB\\DIR");
      int21(0x3A00);
    }
    if (!rename_path("KEEP.TXT", "SUB\\KEEP.TXT").carry()) rename_path("SUB\\KEEP.TXT", "KEEP.TXT");
    return read;
  }

  std::set<std::string> outside_names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ / "OUTSIDE")) {
      names.insert(e.path().filename().string());
    }
    return names;
  }
};

TEST_P(DosDriveRaceTest, ASwappingHostProcessNeverLetsAProgramOut) {
  const std::string sub = (drive_ / "SUB").string();
  const std::string subx = (drive_ / "SUBX").string();
  void* shared =
      ::mmap(nullptr, sizeof(SwapState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* state = new (shared) SwapState;
  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    const auto begun = std::chrono::steady_clock::now();
    while (!state->stop && state->swaps < kMostSwaps &&
           std::chrono::steady_clock::now() - begun < kLongestRun) {
      if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, subx.c_str(), RENAME_EXCHANGE) == 0) {
        ++state->swaps;
      }
    }
    ::_exit(0);
  }
  bool read_outside = false;
  const auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  for (; rounds < kMostRounds && std::chrono::steady_clock::now() - start < kLongestRun; ++rounds) {
    if (round(rounds).find("outside") != std::string::npos) read_outside = true;
  }
  state->stop = true;
  int status = 0;
  ::waitpid(swapper, &status, 0);
  const int swaps = state->swaps;
  ::munmap(shared, sizeof(SwapState));
  EXPECT_FALSE(read_outside) << "a read gave the outside file's bytes";
  EXPECT_EQ(outside_names(), std::set<std::string>{"FILE.TXT"}) << "after " << rounds << " rounds";
  std::ifstream in(root_ / "OUTSIDE" / "FILE.TXT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kOutsideText);
  EXPECT_GT(swaps, 0) << "the host process swapped nothing";
}

INSTANTIATE_TEST_SUITE_P(Links, DosDriveRaceTest,
                         ::testing::Values(SwapCase{"AbsoluteLink", false},
                                           SwapCase{"RelativeLink", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Renames anywhere on the host make the kernel unsure of a ".." for a moment (it asks to
// be tried again); a link inside that climbs with ".." must still be followed then.
class DosDriveBusyHostTest : public DosFixture {};

TEST_F(DosDriveBusyHostTest, RenamesElsewhereNeverFailALinkThatClimbsInside) {
  write_host_file("INSIDE.TXT", "inside");
  fs::create_directory(drive_ / "SUB");
  fs::create_symlink("../INSIDE.TXT", drive_ / "SUB" / "REL.TXT");
  std::ofstream(root_ / "A") << "a";
  const std::string a = (root_ / "A").string();
  const std::string b = (root_ / "B").string();
  void* shared =
      ::mmap(nullptr, sizeof(SwapState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* state = new (shared) SwapState;
  const pid_t renamer = ::fork();
  ASSERT_GE(renamer, 0);
  if (renamer == 0) {
    const auto begun = std::chrono::steady_clock::now();
    while (!state->stop && state->swaps < kMostSwaps &&
           std::chrono::steady_clock::now() - begun < kLongestRun) {
      if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ||
          ::rename(a.c_str(), b.c_str()) == 0 || ::rename(b.c_str(), a.c_str()) == 0) {
        ++state->swaps;
      }
    }
    ::_exit(0);
  }
  int failed = 0;
  int reads = 0;
  const auto start = std::chrono::steady_clock::now();
  for (; reads < kMostRounds * 4 && std::chrono::steady_clock::now() - start < kLongestRun;
       ++reads) {
    Registers o = open_path("SUB\\REL.TXT", 0);
    if (o.carry()) {
      ++failed;
      continue;
    }
    int21(0x3E00, o.ax);
  }
  state->stop = true;
  int status = 0;
  ::waitpid(renamer, &status, 0);
  const int renames = state->swaps;
  ::munmap(shared, sizeof(SwapState));
  EXPECT_EQ(failed, 0) << "of " << reads << " opens";
  EXPECT_GT(renames, 0) << "the host process renamed nothing";
}

}  // namespace
