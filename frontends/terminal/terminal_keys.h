// What a host terminal sends for a key press, as keys of the virtual keyboard: ASCII
// through the US layout, control characters as Ctrl with a letter, and the escape
// sequences of the cursor, editing and function keys (with xterm's modifier codes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/keys.h"

namespace frontends::terminal {

// One key stroke with the modifiers held around it.
struct HostKey {
  const machine::Key* key = nullptr;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  friend bool operator==(const HostKey&, const HostKey&) = default;
};

struct HostInput {
  std::vector<HostKey> keys;
  bool quit = false;       // Ctrl+] was typed; what follows it is dropped
  std::string incomplete;  // an escape sequence cut at the end of the bytes, kept for later
};

// Ctrl+] ends the terminal front-end.
inline constexpr char kQuitByte = 0x1D;

// Translates bytes read from the terminal. A lone ESC at the end is the Esc key when
// `more_may_follow` is false, else it is kept in `incomplete`.
HostInput translate_host_input(std::string_view bytes, bool more_may_follow);

// The make and break bytes of a stroke, modifiers pressed first and released last.
std::vector<uint8_t> scan_bytes(const HostKey& stroke);

}  // namespace frontends::terminal
