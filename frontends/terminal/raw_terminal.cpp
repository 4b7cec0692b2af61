#include "frontends/terminal/raw_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace frontends::terminal {

namespace {
constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;
// The most one read_input() takes.
constexpr std::size_t kMostReadAtOnce = 64 * 1024;
// Alternate screen, no automatic wrap (a full row never runs into the next), cursor
// hidden until the first frame places it, pasted text bracketed (told from typing).
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h\x1b[2J";
// Attributes, wrap, cursor keys, paste and cursor back to normal, then off the alternate
// screen.
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?1l\x1b[?2004l\x1b[?25h\x1b[?1049l";

// Written by the handlers and read by ordinary code, so they must be of the one integer type a
// handler may safely assign.
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t resized = 0;

extern "C" void note_stop(int signal) {
  stop_requested = signal;
}
extern "C" void note_resize(int) {
  resized = 1;
}

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
// One slot for each stop signal in the same order, and the last for SIGWINCH.
std::array<struct sigaction, kStopSignals.size() + 1> saved_actions{};

void install(int signal, void (*handler)(int), struct sigaction& saved) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait in poll() ends at once
  ::sigaction(signal, &action, &saved);
}
}  // namespace

// The flag outlives the object: run_terminal reads it after the terminal is restored. Only the
// next successful constructor clears it.
int RawTerminal::stop_signal() {
  return stop_requested;
}

bool RawTerminal::take_resized() {
  const bool was = resized != 0;
  resized = 0;
  return was;
}

RawTerminal::RawTerminal() {
  if (!::isatty(kIn) || !::isatty(kOut)) {
    error_ =
        "the terminal front-end needs a terminal on standard input and output "
        "(use --headless for scripts)";
    return;
  }
  if (::tcgetattr(kIn, &saved_) != 0) {
    error_ = "cannot read the terminal's settings";
    return;
  }
  termios raw = saved_;
  // Input bytes must arrive unchanged: without ICRNL off, Enter would come as LF and not CR,
  // ISTRIP would cut the high bit from UTF-8, and IXON would swallow Ctrl+S and Ctrl+Q.
  raw.c_iflag &= static_cast<tcflag_t>(~(BRKINT | ICRNL | INPCK | ISTRIP | IXON));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_cflag |= CS8;
  // With ISIG off, Ctrl+C is a byte to read and raises no SIGINT.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN | ISIG));
  // A read with nothing waiting returns 0 at once. read_input() does its waiting in poll() and
  // relies on this to end its loop.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(kIn, TCSAFLUSH, &raw) != 0) {
    error_ = "cannot put the terminal in raw mode";
    return;
  }
  ready_ = true;
  stop_requested = 0;
  resized = 0;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    install(kStopSignals[i], note_stop, saved_actions[i]);
  }
  install(SIGWINCH, note_resize, saved_actions.back());
  handlers_installed_ = true;
  write(kEnter);
}

RawTerminal::~RawTerminal() {
  if (!ready_) return;
  // The settings are restored after this, and TCSAFLUSH throws away unread keys so that they do
  // not reach the shell.
  write(kLeave);
  ::tcsetattr(kIn, TCSAFLUSH, &saved_);
  if (!handlers_installed_) return;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    ::sigaction(kStopSignals[i], &saved_actions[i], nullptr);
  }
  ::sigaction(SIGWINCH, &saved_actions.back(), nullptr);
}

std::string RawTerminal::read_input(int timeout_ms) {
  std::string bytes;
  pollfd p{kIn, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return bytes;
  char buf[256];
  // A long paste is taken a part at a time: the rest waits in the terminal's buffer.
  while (bytes.size() < kMostReadAtOnce) {
    ssize_t n = ::read(kIn, buf, sizeof buf);
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buf) break;
  }
  return bytes;
}

RawTerminal::Size RawTerminal::size() const {
  winsize w{};
  if (::ioctl(kOut, TIOCGWINSZ, &w) != 0) return {};
  return {w.ws_row, w.ws_col};
}

void RawTerminal::write(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(kOut, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace frontends::terminal
