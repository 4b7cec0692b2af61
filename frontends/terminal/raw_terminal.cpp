#include "frontends/terminal/raw_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace frontends::terminal {

namespace {
constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;
// Alternate screen, cursor hidden until the first frame places it.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[2J";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?25h\x1b[?1049l";
}  // namespace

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
  raw.c_iflag &= static_cast<tcflag_t>(~(BRKINT | ICRNL | INPCK | ISTRIP | IXON));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN | ISIG));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(kIn, TCSAFLUSH, &raw) != 0) {
    error_ = "cannot put the terminal in raw mode";
    return;
  }
  ready_ = true;
  write(kEnter);
}

RawTerminal::~RawTerminal() {
  if (!ready_) return;
  write(kLeave);
  ::tcsetattr(kIn, TCSAFLUSH, &saved_);
}

std::string RawTerminal::read_input(int timeout_ms) {
  std::string bytes;
  pollfd p{kIn, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return bytes;
  char buf[256];
  for (;;) {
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
