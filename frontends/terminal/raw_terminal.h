// The host terminal in raw mode on its alternate screen, for as long as this object
// lives; the terminal is restored however the front-end ends. SIGINT, SIGTERM and SIGHUP
// only ask the front-end to end (it then restores the terminal and exits); SIGWINCH
// says the terminal's size changed.
#pragma once

#include <string>
#include <string_view>

#include <termios.h>

namespace frontends::terminal {

class RawTerminal {
 public:
  // Takes over standard input and output; check ready() and error().
  RawTerminal();
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

  // The bytes typed so far, waiting up to `timeout_ms` for the first one.
  std::string read_input(int timeout_ms);
  void write(std::string_view text);

  struct Size {
    std::size_t rows = 0;  // 0 when the terminal does not say
    std::size_t columns = 0;
  };
  Size size() const;

  // The signal that asked the front-end to end, or 0.
  static int stop_signal();
  // Whether the size changed since the last call.
  static bool take_resized();

 private:
  bool ready_ = false;
  std::string error_;
  termios saved_{};
  bool handlers_installed_ = false;
};

}  // namespace frontends::terminal
