#include "frontends/terminal/terminal_input.h"

#include "machine/pit.h"

namespace frontends::terminal {

namespace {
// A terminal sends a paste in one go. One whose end has not come after this long of
// silence (a terminal gone wrong) ends, so that later keys, Ctrl+] q among them, are keys
// again and not pasted text.
constexpr uint64_t kPasteSilenceClocks = 2 * machine::kPitHz;
}  // namespace

bool TerminalInput::take(std::string_view bytes, uint64_t clock, bool more_may_follow) {
  if (!bytes.empty()) {
    if (decoder_.pasting() && clock > last_read_clock_ + kPasteSilenceClocks) {
      decoder_.end_paste();
    }
    last_read_clock_ = clock;
  }
  const HostInput in = decoder_.take(bytes, more_may_follow);
  for (uint8_t b : in.dropped) queue_.report_dropped_byte(b, clock);
  for (TerminalAction& a : prefix_.feed(in.keys)) {
    if (a.kind != TerminalAction::Kind::kCommand) {
      enqueue(a);
      continue;
    }
    switch (a.command) {
      case FrontEndCommand::kQuit:
        return false;
      case FrontEndCommand::kCopyScreen:
        copy_requested_ = true;
        break;
      case FrontEndCommand::kDropTyping:
        queue_.drop_waiting(clock);
        break;
      case FrontEndCommand::kScreenshot:
      case FrontEndCommand::kPaste:
      case FrontEndCommand::kFullScreen:
        break;  // the window's only
    }
  }
  return true;
}

void TerminalInput::enqueue(const TerminalAction& action) {
  if (action.kind == TerminalAction::Kind::kKeys) {
    queue_.push_chord(action.events);
    return;
  }
  const HostKey& s = action.stroke;
  if (s.key) {
    const char character = s.shift ? s.key->shifted : s.key->plain;
    const bool printable = character >= 0x20 && character < 0x7F && !s.ctrl && !s.alt;
    if (typed_text_ && printable) {
      queue_.push_character(
          {static_cast<char32_t>(character), false, false, false, CharacterMeaning::kText});
    } else {
      queue_.push_stroke(*s.key, s.shift, s.ctrl, s.alt);
    }
    return;
  }
  const CharacterMeaning meaning =
      s.pasted || typed_text_ ? CharacterMeaning::kText : CharacterMeaning::kTyped;
  queue_.push_character({s.character, s.shift, s.ctrl, s.alt, meaning});
}

std::string TerminalInput::hint(uint64_t clock) const {
  std::string chord = prefix_.hint();
  return chord.empty() ? queue_.notice(clock) : chord;
}

}  // namespace frontends::terminal
