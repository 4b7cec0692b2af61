/*
 * Runs tavrik on a new pseudo-terminal and plays the person at its keyboard. A constructor
 * prepares the folders first, then start() forks the child that becomes tavrik. What tavrik draws
 * is appended to output_, which only grows, so an offset taken before sending marks where the
 * answer can begin. Nothing reads in the background: output arrives only while read_until(), a
 * method built on it, or quit() is running. quit() reaps the child and clears pid_, and the
 * destructor ends a child that is still there.
 */
#include "support/terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(60);  // a sanitized build boots slowly

// Gathers six bits per character and gives out a byte once eight are ready. "QUI=" holds 16, 20
// and 8, which make "AB"; the "=" has no value and is skipped, and the two bits left over are
// dropped.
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
    // group is never cleared: old bits move out at the top, and the mask below picks just the
    // newest whole byte.
    group = (group << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

// The folder's name comes from the process id, so a process can have one session alive at a time:
// a second would empty the first one's folder.
TerminalSession::TerminalSession(unsigned short rows, unsigned short columns)
    : folder_(fs::temp_directory_path() / ("tavrik_terminal_test_" + std::to_string(::getpid()))),
      drive_(folder_ / "drive") {
  fs::remove_all(folder_);
  fs::create_directories(drive_);
  fs::copy(TAVRIK_BUILT_DRIVE, drive_, fs::copy_options::recursive);
  start(drive_, std::nullopt, rows, columns);
}

// Only folder_ is made here and removed at the end, so a data_home outside it outlives the session
// and a later one can boot the same drive.
TerminalSession::TerminalSession(const fs::path& data_home)
    : folder_(fs::temp_directory_path() / ("tavrik_terminal_test_" + std::to_string(::getpid()))),
      drive_(data_home / "tavrik" / "drive") {
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  start(std::nullopt, data_home);
}

void TerminalSession::start(const std::optional<fs::path>& drive,
                            const std::optional<fs::path>& data_home, unsigned short rows,
                            unsigned short columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  // The size is set before tavrik runs, so its first look at the terminal already finds it. A
  // failed fork leaves pid_ at -1, and started() is then false.
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    // _exit, not exit: the child is a copy of the test process and must not run its exit handlers
    // or flush its buffers.
    if (::chdir(folder_.c_str()) != 0) ::_exit(127);
    // The user's own tavrik folder is the test's (or the one asked): nothing goes into the
    // real one.
    const std::filesystem::path home = data_home ? *data_home : folder_ / "data";
    if (::setenv("XDG_DATA_HOME", home.c_str(), 1) != 0) ::_exit(127);
    if (drive) {
      ::execl(TAVRIK_BINARY, "tavrik", "--terminal", "--drive", drive->c_str(),
              static_cast<char*>(nullptr));
    } else {
      ::execl(TAVRIK_BINARY, "tavrik", "--terminal", static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
}

TerminalSession::~TerminalSession() {
  // The check matters because kill() with -1 signals every process it may. Waiting before the
  // folder goes means tavrik no longer writes into it.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

std::string TerminalSession::drive_file(const std::string& name) const {
  std::ifstream in(drive_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TerminalSession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // The terminal may take only part of a long paste, so the rest is offered again.
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// `done` is asked before the first read, so text already in output_ counts. A false result means
// time ran out, or the terminal closed or failed.
bool TerminalSession::read_until(const std::function<bool()>& done) {
  const auto end = Clock::now() + kPatience;
  while (!done()) {
    if (Clock::now() > end) return false;
    pollfd p{master_, POLLIN, 0};
    // Waking every 100 ms asks `done` again even when nothing is drawn, which lets it watch a file
    // too.
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[65536];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

bool TerminalSession::read_until_drawn(std::string_view text, std::size_t from) {
  return read_until([&] { return output_.find(text, from) != std::string::npos; });
}

// The screen may not show the wanted text yet, so each round asks for a new copy. With no copy at
// all the result is empty.
std::string TerminalSession::copy_until(std::string_view wanted) {
  std::string copied;
  const auto end = Clock::now() + kPatience;
  while (copied.find(wanted) == std::string::npos && Clock::now() < end) {
    // Searching from here on keeps an earlier round's copy from being taken for this one's.
    const std::size_t from = output_.size();
    send("\x1dy");
    auto sequence = [&] {
      const std::size_t start = output_.find("\x1b]52;c;", from);
      return start != std::string::npos && output_.find('\a', start) != std::string::npos;
    };
    if (!read_until(sequence)) break;
    // The opening sequence is 7 bytes long, and the base64 text runs from there to the BEL.
    const std::size_t start = output_.find("\x1b]52;c;", from) + 7;
    copied = decode_base64(output_.substr(start, output_.find('\a', start) - start));
  }
  return copied;
}

int TerminalSession::quit() {
  send("\x1dq");
  int status = 0;
  const auto end = Clock::now() + kPatience;
  // Reads on while tavrik restores the terminal, so that it is never stuck writing.
  while (::waitpid(pid_, &status, WNOHANG) != pid_) {
    if (Clock::now() > end) return -1;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) output_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // The system may give the number to another process, which the destructor must not signal.
  pid_ = -1;  // reaped
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
