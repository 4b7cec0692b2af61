// tavrik on a real pseudo-terminal: the terminal front-end draws each character through
// the glyph loaded for it, so FONT SWITCH changes what it shows, and Ctrl+] y copies the
// screen's text read the same way.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(60);  // a sanitized build boots slowly

std::string decode_base64(std::string_view text) {
  std::string out;
  uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    if (v < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return out;
}

// tavrik --terminal on the build's ready drive folder (the driver with its fonts), in a
// 100x30 pseudo-terminal, its working folder a fresh one of its own.
class TerminalSession {
 public:
  TerminalSession()
      : folder_(fs::temp_directory_path() /
                ("tavrik_terminal_test_" + std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "drive");
    fs::copy(TAVRIK_BUILT_DRIVE, folder_ / "drive", fs::copy_options::recursive);
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(folder_.c_str()) != 0) ::_exit(127);
      const std::string drive = (folder_ / "drive").string();
      ::execl(TAVRIK_BINARY, "tavrik", "--terminal", "--drive", drive.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~TerminalSession() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    fs::remove_all(folder_);
  }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  const fs::path& folder() const { return folder_; }
  const std::string& output() const { return output_; }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads what tavrik draws until `done` says so (true) or patience runs out (false).
  bool read_until(const std::function<bool()>& done) {
    const auto end = Clock::now() + kPatience;
    while (!done()) {
      if (Clock::now() > end) return false;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      output_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

  // Ctrl+] y until the copied text has `wanted` in it; the last text copied.
  std::string copy_until(std::string_view wanted) {
    std::string copied;
    const auto end = Clock::now() + kPatience;
    while (copied.find(wanted) == std::string::npos && Clock::now() < end) {
      const std::size_t from = output_.size();
      send("\x1dy");
      auto sequence = [&] {
        const std::size_t start = output_.find("\x1b]52;c;", from);
        return start != std::string::npos && output_.find('\a', start) != std::string::npos;
      };
      if (!read_until(sequence)) break;
      const std::size_t start = output_.find("\x1b]52;c;", from) + 7;
      copied = decode_base64(output_.substr(start, output_.find('\a', start) - start));
    }
    return copied;
  }

 private:
  fs::path folder_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TerminalSession, FontSwitchChangesWhatTheTerminalShowsAndCopies) {
  TerminalSession tavrik;
  ASSERT_TRUE(tavrik.started());
  ASSERT_TRUE(tavrik.read_until([&] { return tavrik.output().find("C:\\>") != std::string::npos; }))
      << tavrik.output();
  // "echo " in Latin, Zdrawej through the phonetic layout with Cyrillic on, then Enter.
  tavrik.send("echo ");
  tavrik.send(
      "\x1d"
      "c ");
  tavrik.send("Zdrawej");
  tavrik.send(
      "\x1d"
      "c ");
  tavrik.send("\r");
  const std::string cyrillic = tavrik.copy_until("C:\\>echo Здравей\nЗдравей\n");
  EXPECT_NE(cyrillic.find("C:\\>echo Здравей\nЗдравей\n"), std::string::npos) << cyrillic;
  auto drawn = [&](std::string_view text, std::size_t from) {
    return tavrik.read_until([&] { return tavrik.output().find(text, from) != std::string::npos; });
  };
  EXPECT_TRUE(drawn("Здравей", 0));

  // FONT SWITCH (both Shifts): the ROM's glyphs, so the same codes read as code page 437.
  const std::size_t before_switch = tavrik.output().size();
  tavrik.send(
      "\x1d"
      "lr ");
  const std::string rom = tavrik.copy_until("C:\\>echo çñ░áóÑ⌐\nçñ░áóÑ⌐\n");
  EXPECT_NE(rom.find("C:\\>echo çñ░áóÑ⌐\nçñ░áóÑ⌐\n"), std::string::npos) << rom;
  EXPECT_EQ(rom.find("Здравей"), std::string::npos) << rom;
  EXPECT_TRUE(drawn("çñ░áóÑ⌐", before_switch));

  // Every copy went into a file of its own too, and the hint row named the last one.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(tavrik.folder())) {
    if (e.path().extension() == ".txt") files.push_back(e.path());
  }
  ASSERT_FALSE(files.empty());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(read_file(files.back()), rom);
  EXPECT_TRUE(drawn("and to " + files.back().filename().string(), 0));
  tavrik.send("\x1dq");
}

}  // namespace
