// Keys typed or pasted on a front-end wait here until the machine's keyboard can take
// them: each is handed over only while the BIOS keyboard buffer has room for it and the
// keyboard controller has passed on everything before it, so a paste longer than the
// buffer goes in as the program reads keys and nothing typed is lost.
//
// A host character is turned into its key only when its turn comes, through the layout
// the resident driver has active then (resident_layout.h), so a hot key typed before it
// counts. A character no key gives is skipped and named in the notice, once; the rest
// is typed. What waits is kept compact (four bytes a character or key stroke), so that
// a paste of megabytes into a program that reads no keys costs little memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/key_schedule.h"
#include "frontends/resident_layout.h"
#include "machine/keys.h"
#include "machine/memory.h"

namespace frontends {

// A host character with the modifiers held around it, typed or as text
// (resident_layout.h).
struct CharacterStroke {
  char32_t character = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  CharacterMeaning meaning = CharacterMeaning::kTyped;
};

class TypingQueue {
 public:
  // `drop_key` names what drops the keys still waiting, in the notice ("Ctrl+] Esc").
  explicit TypingQueue(std::string drop_key) : drop_key_(std::move(drop_key)) {}

  // Behind those already waiting: the presses and releases of one key stroke.
  void push_keys(std::vector<KeyEvent> events);
  // A key with the modifiers held around it (pressed first, released last).
  void push_stroke(const machine::Key& key, bool shift, bool ctrl, bool alt);
  // A hot-key chord, after which the driver may switch its layout: a host character
  // after it waits until the keyboard has been idle a moment, then is looked up.
  void push_chord(std::vector<KeyEvent> events);
  // A host character, typed by the key the active layout gives it when its turn comes.
  void push_character(CharacterStroke stroke);
  // Host text as it is pasted: each character in turn as text, a line end (CR LF, LF or
  // CR) one Enter. Bytes that are not UTF-8 are dropped and reported at `clock`.
  void push_text(std::string_view utf8, uint64_t clock);

  // The scan bytes for the keyboard controller now, all due at `clock`;
  // `controller_idle`: it holds no byte the machine has not read yet.
  std::vector<ScheduledByte> feed(const machine::Memory& memory, bool controller_idle,
                                  uint64_t clock);
  std::size_t waiting() const { return queue_.size(); }
  // Drops the keys still waiting (the user gave up on a paste the program does not read),
  // and says how many in the notice.
  void drop_waiting(uint64_t clock);

  // Reports what was not typed: bytes that are not UTF-8 and characters no key gives.
  // The first stays named while more follow, with their count.
  void report_dropped_byte(uint8_t byte, uint64_t clock);
  // The line about typing at `clock` (keys waiting, what was not typed), or nothing.
  std::string notice(uint64_t clock) const;

 private:
  enum class Kind : uint8_t {
    kTyped,   // a host character, typed
    kText,    // a host character, as text
    kStroke,  // a key, by its place in machine::all_keys()
    kEvents,  // the next key events of `events_`
    kChord,   // the same, a hot-key chord
  };
  // One thing waiting, in four bytes: a host character or a key, and the modifiers.
  struct Waiting {
    uint32_t value : 21;  // the character (up to U+10FFFF), or the key's place
    uint32_t kind : 3;
    uint32_t shift : 1;
    uint32_t ctrl : 1;
    uint32_t alt : 1;
  };
  static Waiting waiting_entry(Kind kind, uint32_t value, bool shift, bool ctrl, bool alt);
  // The key events of what waits, or nothing when no key types its character.
  std::optional<std::vector<KeyEvent>> events_for(const Waiting& next,
                                                  const machine::Memory& memory, uint64_t clock);
  void report(std::string what, uint64_t clock);

  std::string drop_key_;
  std::deque<Waiting> queue_;
  std::deque<std::vector<KeyEvent>> events_;  // of the kEvents and kChord entries, in order
  // After a chord the driver may switch its layout: a host character waits until the
  // keyboard has been idle a moment, so that it is looked up in the new one.
  bool chord_in_flight_ = false;
  std::optional<uint64_t> idle_since_;

  std::string report_;
  std::size_t reported_count_ = 0;
  uint64_t report_until_ = 0;
};

}  // namespace frontends
