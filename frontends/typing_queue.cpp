/*
 * Queues key strokes, chords and host characters, and turns them into scan bytes as the machine
 * can take them. The push functions append to one queue; feed takes entries from its front, gets
 * their key events from events_for, and stops when the BIOS buffer's room is used up or a
 * character must wait for a layout change. Ready-made events are kept in a second queue that must
 * stay in step with the first. Characters that cannot be typed go to report, whose text notice
 * joins with the count of waiting keys.
 */
#include "frontends/typing_queue.h"

#include <cstdio>
#include <utility>

#include "frontends/bios_key_buffer.h"
#include "frontends/resident_layout.h"
#include "machine/pit.h"
#include "machine/utf8.h"

namespace frontends {

namespace {

// Long enough for the keyboard interrupt to finish with the last byte it read.
constexpr uint64_t kSettleClocks = machine::kPitHz / 500;  // 2 ms
// How long a report stays on the hint row after the last thing it counts.
constexpr uint64_t kReportClocks = 5 * machine::kPitHz;

}  // namespace

// The value must fit 21 bits, or its upper bits are lost; the largest character, 10FFFFh, does.
TypingQueue::Waiting TypingQueue::waiting_entry(Kind kind, uint32_t value, bool shift, bool ctrl,
                                                bool alt) {
  static_assert(sizeof(Waiting) == 4, "a waiting key is kept in four bytes");
  Waiting w{};
  w.value = value;
  w.kind = static_cast<uint32_t>(kind);
  w.shift = shift ? 1 : 0;
  w.ctrl = ctrl ? 1 : 0;
  w.alt = alt ? 1 : 0;
  return w;
}

// The entry carries no index: the events are found by order alone, so both queues are appended to
// together, and feed removes from both together.
void TypingQueue::push_keys(std::vector<KeyEvent> events) {
  events_.push_back(std::move(events));
  queue_.push_back(waiting_entry(Kind::kEvents, 0, false, false, false));
}

// The key's place is worked out from its address, so `key` must be an element of
// machine::all_keys() itself; a copy would give a meaningless place.
void TypingQueue::push_stroke(const machine::Key& key, bool shift, bool ctrl, bool alt) {
  const auto place = static_cast<uint32_t>(&key - machine::all_keys().data());
  queue_.push_back(waiting_entry(Kind::kStroke, place, shift, ctrl, alt));
}

// Stored as push_keys does; the different kind is what makes feed hold back later characters.
void TypingQueue::push_chord(std::vector<KeyEvent> events) {
  events_.push_back(std::move(events));
  queue_.push_back(waiting_entry(Kind::kChord, 0, false, false, false));
}

void TypingQueue::push_character(CharacterStroke stroke) {
  const Kind kind = stroke.meaning == CharacterMeaning::kText ? Kind::kText : Kind::kTyped;
  // Past U+10FFFF is no character; it keeps a value no key types.
  const char32_t character = stroke.character <= 0x10FFFF ? stroke.character : 0xFFFD;
  queue_.push_back(waiting_entry(kind, character, stroke.shift, stroke.ctrl, stroke.alt));
}

// Line ends become a carriage return, the character of Enter. The flag lets a line feed right
// after a carriage return be skipped: "a\r\n\nb" gives a, two Enters and b. A bad byte clears the
// flag and is stepped over alone, so decoding resumes at the next one.
void TypingQueue::push_text(std::string_view utf8, uint64_t clock) {
  bool after_carriage_return = false;
  while (!utf8.empty()) {
    const std::optional<char32_t> c = machine::take_utf8(utf8);
    if (!c) {
      report_dropped_byte(static_cast<uint8_t>(utf8.front()), clock);
      utf8.remove_prefix(1);
      after_carriage_return = false;
      continue;
    }
    const bool line_feed_of_crlf = *c == U'\n' && after_carriage_return;
    after_carriage_return = *c == U'\r';
    if (line_feed_of_crlf) continue;
    push_character({*c == U'\n' ? U'\r' : *c, false, false, false, CharacterMeaning::kText});
  }
}

std::vector<ScheduledByte> TypingQueue::feed(const machine::Memory& memory, bool controller_idle,
                                             uint64_t clock) {
  std::vector<ScheduledByte> bytes;
  if (!controller_idle) return bytes;
  // Marks the first idle call since bytes were last handed over; the settling time is counted from
  // there.
  if (!idle_since_) idle_since_ = clock;
  // Read once, then counted down here by one for each entry that gives bytes, as the machine has
  // not run in between.
  std::size_t room = room_in_bios_buffer(memory);
  while (room > 0 && !queue_.empty()) {
    const Waiting next = queue_.front();
    const auto kind = static_cast<Kind>(next.kind);
    // Typed characters below 80h do not wait for the chord to settle; pasted text does, whatever
    // the character.
    const bool looks_up_layout =
        kind == Kind::kText || (kind == Kind::kTyped && next.value >= 0x80);
    if (looks_up_layout && chord_in_flight_) {
      // Bytes gathered in this call, perhaps the chord's own, have not reached the driver yet.
      // Breaking leaves the character at the front, so the order holds and a later call tries
      // again.
      if (!bytes.empty() || clock < *idle_since_ + kSettleClocks) break;
      chord_in_flight_ = false;
    }
    // Must come before the pops, because for ready-made events it reads the front of events_.
    const std::optional<std::vector<KeyEvent>> events = events_for(next, memory, clock);
    if (kind == Kind::kChord) chord_in_flight_ = true;
    if (kind == Kind::kEvents || kind == Kind::kChord) events_.pop_front();
    queue_.pop_front();
    // An entry without a key is gone from the queue but uses no room, so the next one gets its
    // turn in the same call.
    if (!events || events->empty()) continue;
    for (const ScheduledByte& b : within_one_tick(*events, clock)) bytes.push_back(b);
    --room;
  }
  if (!bytes.empty()) idle_since_.reset();
  return bytes;
}

std::optional<std::vector<KeyEvent>> TypingQueue::events_for(const Waiting& next,
                                                             const machine::Memory& memory,
                                                             uint64_t clock) {
  const auto kind = static_cast<Kind>(next.kind);
  if (kind == Kind::kEvents || kind == Kind::kChord) return events_.front();
  const machine::Key* key = nullptr;
  bool shift = next.shift != 0;
  if (kind == Kind::kStroke) {
    key = &machine::all_keys()[next.value];
  } else {
    const auto character = static_cast<char32_t>(next.value);
    const std::optional<machine::KeyForChar> k =
        key_typing(memory, character,
                   kind == Kind::kText ? CharacterMeaning::kText : CharacterMeaning::kTyped);
    if (!k) {
      report("no key types " + describe_character(character), clock);
      return std::nullopt;
    }
    key = k->key;
    // Shift is held if the stroke asked for it or if the layout needs it for this character.
    shift = shift || k->shift;
  }
  // Modifiers pressed first and released last, around the key.
  std::vector<const machine::Key*> keys;
  if (next.ctrl != 0) keys.push_back(machine::find_key("lctrl"));
  if (next.alt != 0) keys.push_back(machine::find_key("lalt"));
  if (shift) keys.push_back(machine::find_key("lshift"));
  keys.push_back(key);
  return chord(keys);
}

void TypingQueue::drop_waiting(uint64_t clock) {
  if (queue_.empty()) return;
  const std::size_t count = queue_.size();
  // Both queues are emptied together to stay in step. A chord already handed over keeps its
  // settling wait.
  queue_.clear();
  events_.clear();
  report_.clear();  // a report of its own, not one more in a count
  report(std::to_string(count) + (count == 1 ? " waiting key" : " waiting keys") + " dropped",
         clock);
}

void TypingQueue::report_dropped_byte(uint8_t byte, uint64_t clock) {
  char text[64];
  std::snprintf(text, sizeof text, "a byte that is not UTF-8 (%02Xh) was dropped", byte);
  report(text, clock);
}

// While a report is showing, a new one adds to the count and extends the time but does not replace
// the text. Three untypable characters in quick succession name the first, followed by "; 3
// characters not typed".
void TypingQueue::report(std::string what, uint64_t clock) {
  if (clock >= report_until_ || report_.empty()) {
    report_ = std::move(what);
    reported_count_ = 0;
  }
  ++reported_count_;
  report_until_ = clock + kReportClocks;
}

// An expired report is just left out here, which lets the method stay const; report overwrites it
// next time.
std::string TypingQueue::notice(uint64_t clock) const {
  std::string text;
  if (!report_.empty() && clock < report_until_) {
    text = report_;
    if (reported_count_ > 1) {
      text += "; " + std::to_string(reported_count_) + " characters not typed";
    }
  }
  if (!queue_.empty()) {
    if (!text.empty()) text += " - ";
    text += "typing: " + std::to_string(queue_.size()) + " keys wait for the program to read (" +
            drop_key_ + " drops them)";
  }
  return text;
}

}  // namespace frontends
