/*
 * Turns terminal strokes into typed keys, front-end commands or chord events with a three-state
 * machine. Each stroke passes through take, which handles typing and holding itself and leaves
 * strokes after Ctrl+] to in_prefix. The state and the collected keys outlive a feed call, so a
 * chord may span several reads. The same key list builds the press events, the later release and
 * the hint text.
 */
#include "frontends/terminal/terminal_chords.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace frontends::terminal {

namespace {

struct ChordLetter {
  char letter;
  std::string_view key;
  std::string_view shown;
};

// Every letter needs a key in the US layout: chord_key dereferences the lookup unchecked.
constexpr std::array<ChordLetter, 4> kLetters = {{
    {'c', "lctrl", "Ctrl"},
    {'a', "lalt", "Alt"},
    {'l', "lshift", "LShift"},
    {'r', "rshift", "RShift"},
}};

// Modifiers must be absent, so a capital C, which arrives with Shift, is no chord letter.
bool plain(const HostKey& s, const machine::Key* k) {
  return s.key == k && !s.shift && !s.ctrl && !s.alt;
}

// The chord key a letter stands for, or nothing.
const machine::Key* chord_key(const HostKey& s) {
  for (const ChordLetter& l : kLetters) {
    if (plain(s, machine::key_for_char(l.letter)->key)) return machine::find_key(l.key);
  }
  return nullptr;
}

bool ends_tap(const HostKey& s) {
  return plain(s, machine::find_key("space")) || plain(s, machine::find_key("enter"));
}

bool ends_hold(const HostKey& s) {
  return s == HostKey{machine::find_key("equals"), true};  // what '+' arrives as
}

std::string shown(std::span<const machine::Key* const> keys) {
  std::string text;
  for (const machine::Key* k : keys) {
    for (const ChordLetter& l : kLetters) {
      // Keys appear in the order pressed, each with a leading space: c then a gives " Ctrl Alt".
      if (l.key == k->name) text += " " + std::string(l.shown);
    }
  }
  return text;
}

}  // namespace

std::vector<TerminalAction> ChordPrefix::feed(std::span<const HostKey> strokes) {
  std::vector<TerminalAction> out;
  for (const HostKey& s : strokes) take(s, out);
  return out;
}

void ChordPrefix::take(const HostKey& stroke, std::vector<TerminalAction>& out) {
  // A paste is no command: it cancels a Ctrl+] still waiting, lets held keys go, and is
  // typed, all of it.
  if (stroke.pasted && state_ != State::kTyping) {
    if (state_ == State::kHolding) {
      out.push_back({TerminalAction::Kind::kKeys, {}, release_in_reverse(keys_)});
    }
    keys_.clear();
    state_ = State::kTyping;
  }
  switch (state_) {
    case State::kTyping:
      // Equality covers the pasted flag too, so a pasted stroke never opens a command.
      if (stroke == prefix_stroke()) {
        state_ = State::kPrefix;
      } else {
        out.push_back({TerminalAction::Kind::kType, stroke, {}});
      }
      return;
    case State::kHolding:
      // The stroke itself is swallowed, even a Ctrl+], which must be typed again to start a
      // command.
      out.push_back({TerminalAction::Kind::kKeys, {}, release_in_reverse(keys_)});
      keys_.clear();
      state_ = State::kTyping;
      return;
    case State::kPrefix:
      in_prefix(stroke, out);
      return;
  }
}

void ChordPrefix::in_prefix(const HostKey& stroke, std::vector<TerminalAction>& out) {
  const bool first = keys_.empty();
  if (first && stroke == prefix_stroke()) {
    out.push_back({TerminalAction::Kind::kCommand, {}, {}, FrontEndCommand::kQuit});
    state_ = State::kTyping;
    return;
  }
  // Commands are looked up only before the first letter; after c, a q cancels the chord instead of
  // quitting.
  if (first && stroke.key && plain(stroke, stroke.key)) {
    if (const std::optional<FrontEndCommand> command = terminal_command(*stroke.key)) {
      out.push_back({TerminalAction::Kind::kCommand, {}, {}, *command});
      state_ = State::kTyping;
      return;
    }
  }
  const machine::Key* k = chord_key(stroke);
  // A repeated letter is not added and falls through to the cancel below, so c c ends with nothing
  // sent.
  if (k && std::find(keys_.begin(), keys_.end(), k) == keys_.end()) {
    keys_.push_back(k);
    return;
  }
  if (!first && ends_tap(stroke)) {
    out.push_back({TerminalAction::Kind::kKeys, {}, chord(keys_)});
  } else if (!first && ends_hold(stroke)) {
    // keys_ must survive this return: the next stroke builds the releases from it, and hint()
    // names the held keys.
    out.push_back({TerminalAction::Kind::kKeys, {}, press_all(keys_)});
    state_ = State::kHolding;
    return;
  }
  // Done, or cancelled by any other key (which goes nowhere).
  keys_.clear();
  state_ = State::kTyping;
}

std::string ChordPrefix::hint() const {
  switch (state_) {
    case State::kTyping:
      return {};
    case State::kHolding:
      return "Holding" + shown(keys_) + ": the next key lets go";
    case State::kPrefix:
      break;
  }
  if (keys_.empty()) {
    // Within 80 columns; the keys after a letter say how a chord goes on.
    return "Ctrl+] " + terminal_command_hint() + "; c a l r = Ctrl Alt LShift RShift";
  }
  return "Ctrl+]" + shown(keys_) + ": Space or Enter taps, + holds, Esc cancels";
}

}  // namespace frontends::terminal
