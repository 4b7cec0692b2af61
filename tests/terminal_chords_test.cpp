// Ctrl+] on the terminal: quitting, and the modifier chords that reach the driver's hot
// keys, from the typed bytes to the scan bytes the keyboard controller gets. "^]" in the
// bytes stands for Ctrl+] (1Dh).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/terminal_chords.h"
#include "frontends/terminal/terminal_input.h"

namespace {

using frontends::KeyEvent;
using frontends::ScheduledByte;
using frontends::terminal::ChordPrefix;
using frontends::terminal::HostKey;
using frontends::terminal::TerminalAction;
using frontends::terminal::TerminalInput;
using Kind = TerminalAction::Kind;

const machine::Key* key(const char* name) {
  return machine::find_key(name);
}

TerminalAction typed(const char* name, bool shift = false) {
  return {Kind::kType, HostKey{key(name), shift}, {}};
}
TerminalAction pasted(char32_t c) {
  return {Kind::kType, HostKey{nullptr, false, false, false, c, true}, {}};
}
TerminalAction quit() {
  return {Kind::kCommand, {}, {}, frontends::FrontEndCommand::kQuit};
}
TerminalAction dropped() {
  return {Kind::kCommand, {}, {}, frontends::FrontEndCommand::kDropTyping};
}
TerminalAction copy() {
  return {Kind::kCommand, {}, {}, frontends::FrontEndCommand::kCopyScreen};
}
// Presses ("+name") and releases ("-name") sent together.
TerminalAction keys(std::vector<std::string> words) {
  TerminalAction a{Kind::kKeys, {}, {}};
  for (const std::string& w : words) a.events.push_back({key(w.c_str() + 1), w[0] == '+'});
  return a;
}

// The bytes with "^]" for Ctrl+].
std::string terminal_bytes(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "^]") {
      bytes += frontends::terminal::kPrefixByte;
      ++i;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// Shown whole on a terminal 80 columns wide.
constexpr const char* kWaiting =
    "Ctrl+] y copy, Esc drop waiting keys, q quit; c a l r = Ctrl Alt LShift RShift";
static_assert(std::string_view(kWaiting).size() <= 80);

TEST(TerminalChords, TheKeyAfterControlRightBracketSaysWhatToDo) {
  struct Case {
    const char* bytes;
    std::vector<TerminalAction> actions;
    std::string hint;  // after the bytes
  };
  const std::vector<Case> cases = {
      {"a", {typed("a")}, ""},
      // Quitting.
      {"a^]q", {typed("a"), quit()}, ""},
      {"^]^]", {quit()}, ""},
      // Copying the screen, then typing on.
      {"^]yy", {copy(), typed("y")}, ""},
      {"^]cy", {}, ""},  // y after a letter does not copy
      // Taps: pressed in the order typed, released in reverse.
      {"^]c ", {keys({"+lctrl", "-lctrl"})}, ""},
      {"^]lr\r", {keys({"+lshift", "+rshift", "-rshift", "-lshift"})}, ""},
      {"^]cr ", {keys({"+lctrl", "+rshift", "-rshift", "-lctrl"})}, ""},
      {"^]car ", {keys({"+lctrl", "+lalt", "+rshift", "-rshift", "-lalt", "-lctrl"})}, ""},
      {"^]rc x", {keys({"+rshift", "+lctrl", "-lctrl", "-rshift"}), typed("x")}, ""},
      // Holds: the next key, whatever it is, only lets go.
      {"^]ca+", {keys({"+lctrl", "+lalt"})}, "Holding Ctrl Alt: the next key lets go"},
      {"^]ca+xy", {keys({"+lctrl", "+lalt"}), keys({"-lalt", "-lctrl"}), typed("y")}, ""},
      {"^]l+^]q", {keys({"+lshift"}), keys({"-lshift"}), typed("q")}, ""},
      // Waiting for the rest.
      {"^]", {}, kWaiting},
      {"^]ac", {}, "Ctrl+] Alt Ctrl: Space or Enter taps, + holds, Esc cancels"},
      // Cancelled: the key that cancels goes nowhere, typing goes on after it.
      {"^]\x1b", {dropped()}, ""},  // Esc first: the typing still waiting is dropped
      {"^]c\x1b", {}, ""},
      {"^]xy", {typed("y")}, ""},
      {"^]\x1b[Ay", {typed("y")}, ""},  // an arrow
      {"^] y", {typed("y")}, ""},       // Space with no letters
      {"^]cx ", {typed("space")}, ""},  // a letter that is no modifier
      {"^]cc ", {typed("space")}, ""},  // a letter twice
      {"^]C ", {typed("space")}, ""},   // a capital
      {"^]cq", {}, ""},                 // q after a letter does not quit
      {"^]c^]a", {typed("a")}, ""},
      // A paste is typed whole: it ends the prefix, and held keys let go first.
      {"^]c\x1b[200~ab\x1b[201~", {pasted(U'a'), pasted(U'b')}, ""},
      {"^]c+\x1b[200~ab\x1b[201~",
       {keys({"+lctrl"}), keys({"-lctrl"}), pasted(U'a'), pasted(U'b')},
       ""},
  };
  for (const Case& c : cases) {
    ChordPrefix prefix;
    auto strokes = frontends::terminal::translate_host_input(terminal_bytes(c.bytes), false).keys;
    EXPECT_EQ(prefix.feed(strokes), c.actions) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(prefix.hint(), c.hint) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TerminalChords, APasteWhoseEndNeverCameEndsAfterSilenceSoCtrlBracketQuitsAgain) {
  TerminalInput input;
  const uint64_t second = 1'193'182;
  EXPECT_TRUE(input.take("\x1b[200~ab", 0, true));
  EXPECT_TRUE(input.take(terminal_bytes("^]q"), second, true));  // still pasted text
  EXPECT_FALSE(input.take(terminal_bytes("^]q"), 4 * second, true));
}

TEST(TerminalChords, TheHostKeyPathSchedulesScanBytesWithinOneTick) {
  struct Step {
    const char* bytes;
    bool more_may_follow;
    uint64_t clock;
    std::vector<uint8_t> scan;  // all due at `clock`
    bool quit;
  };
  // One input, read after read, as the terminal host feeds it.
  const std::vector<Step> steps = {
      {"a", true, 100, {0x1E, 0x9E}, false},
      {"^]", true, 200, {}, false},
      {"c ", true, 300, {0x1D, 0x9D}, false},  // Cyrillic on and off
      {"^]car ", true, 400, {0x1D, 0x38, 0x36, 0xB6, 0xB8, 0x9D}, false},
      {"^]ca+", true, 500, {0x1D, 0x38}, false},
      {"x", true, 70'000, {0xB8, 0x9D}, false},  // a tick later: let go; x goes nowhere
      {"\x1b", true, 71'000, {}, false},         // maybe a sequence...
      {"", false, 71'010, {0x01, 0x81}, false},  // ...no: the Esc key
      {"^]\x1b", true, 72'000, {}, false},
      {"", false, 72'010, {}, false},  // Esc cancelled the prefix
      {"\x1b[", true, 73'000, {}, false},
      {"A", true, 73'010, {0xE0, 0x48, 0xE0, 0xC8}, false},  // a sequence over two reads
      {"A^]qb", true, 74'000, {0x2A, 0x1E, 0x9E, 0xAA}, true},
  };
  const machine::Memory memory;  // no BIOS buffer set up: one key at a time
  TerminalInput input;
  for (const Step& s : steps) {
    const bool goes_on = input.take(terminal_bytes(s.bytes), s.clock, s.more_may_follow);
    std::vector<ScheduledByte> expected;
    for (uint8_t b : s.scan) expected.push_back({b, s.clock});
    std::vector<ScheduledByte> fed;
    while (input.typing()) {
      for (const ScheduledByte& b : input.feed(memory, true, s.clock)) fed.push_back(b);
    }
    EXPECT_EQ(fed, expected) << "at " << s.clock;
    EXPECT_EQ(!goes_on, s.quit) << "at " << s.clock;
  }
}

}  // namespace
