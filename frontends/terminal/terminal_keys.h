// What a host terminal sends for a key press, as keys of the virtual keyboard: ASCII
// through the US layout, control characters as Ctrl with a letter, the escape
// sequences of the cursor, editing and function keys (with xterm's modifier codes), and
// UTF-8 text outside ASCII, or pasted between ESC [ 200 ~ and ESC [ 201 ~, as host
// characters for the key the driver's active layout gives them (resident_layout.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/key_schedule.h"
#include "machine/keys.h"

namespace frontends::terminal {

// One key stroke with the modifiers held around it. Without a key it is a host
// character, typed by whichever key gives it when it reaches the machine.
struct HostKey {
  const machine::Key* key = nullptr;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  char32_t character = 0;
  bool pasted = false;  // part of a bracketed paste: text, never a command
  friend bool operator==(const HostKey&, const HostKey&) = default;
};

struct HostInput {
  std::vector<HostKey> keys;
  std::string incomplete;        // an escape or UTF-8 sequence cut at the end, kept for later
  std::vector<uint8_t> dropped;  // bytes that are not UTF-8, in order
};

// Reads the terminal's bytes read after read: a sequence cut between two reads is kept
// until the rest comes, and a bracketed paste is text until its end, however many
// reads it takes. Pasted text becomes host characters (a line end is one Enter); ASCII
// outside a paste is keys, as a keyboard sends them.
class HostInputDecoder {
 public:
  // A lone ESC at the end is the Esc key when `more_may_follow` is false, else it is
  // kept for the next call.
  HostInput take(std::string_view bytes, bool more_may_follow);
  bool holds_lone_escape() const { return pending_ == "\x1b"; }
  bool pasting() const { return pasting_; }
  // Ends a paste whose end never came, and drops what was kept of it.
  void end_paste();

 private:
  // Each takes what starts at `at` and moves it on; false when the rest is cut and kept
  // for the next read (or the read is done).
  bool take_typed(std::string_view bytes, std::size_t& at, bool more_may_follow, HostInput& in);
  bool take_pasted(std::string_view bytes, std::size_t& at, bool more_may_follow, HostInput& in);
  // A UTF-8 character as `stroke`'s host character; a byte that starts none is dropped.
  bool take_character(std::string_view bytes, std::size_t& at, HostKey stroke, HostInput& in);

  std::string pending_;
  bool dropping_sequence_ = false;  // the rest of a sequence too long to keep, up to its end
  bool pasting_ = false;
  bool after_carriage_return_ = false;  // in a paste: a line feed next ends no line
};

// Ctrl+], the byte that starts a front-end command (terminal_chords.h).
inline constexpr char kPrefixByte = 0x1D;
// The stroke it becomes.
HostKey prefix_stroke();

// Translates bytes read from the terminal by a fresh decoder; what it keeps for later
// is in `incomplete`.
HostInput translate_host_input(std::string_view bytes, bool more_may_follow);

// The presses and releases of a stroke, modifiers pressed first and released last.
std::vector<KeyEvent> stroke_events(const HostKey& stroke);
// Their make and break bytes.
std::vector<uint8_t> scan_bytes(const HostKey& stroke);

}  // namespace frontends::terminal
