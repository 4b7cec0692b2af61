// What a host terminal sends for a key press, as keys of the virtual keyboard: ASCII
// through the US layout, control characters as Ctrl with a letter, and the escape
// sequences of the cursor, editing and function keys (with xterm's modifier codes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontends/key_schedule.h"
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
  std::string incomplete;  // an escape sequence cut at the end of the bytes, kept for later
};

// Ctrl+], the byte that starts a front-end command (terminal_chords.h).
inline constexpr char kPrefixByte = 0x1D;
// The stroke it becomes.
HostKey prefix_stroke();

// Translates bytes read from the terminal. A lone ESC at the end is the Esc key when
// `more_may_follow` is false, else it is kept in `incomplete`.
HostInput translate_host_input(std::string_view bytes, bool more_may_follow);

// The presses and releases of a stroke, modifiers pressed first and released last.
std::vector<KeyEvent> stroke_events(const HostKey& stroke);
// Their make and break bytes.
std::vector<uint8_t> scan_bytes(const HostKey& stroke);

}  // namespace frontends::terminal
