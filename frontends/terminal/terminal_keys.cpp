#include "frontends/terminal/terminal_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "machine/utf8.h"

namespace frontends::terminal {

namespace {

constexpr char kEscape = 0x1B;
// Bracketed paste: what the terminal sends around pasted text once it is asked to.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

const machine::Key* key(std::string_view name) {
  return machine::find_key(name);
}

// Final bytes of CSI and SS3 sequences without a number: ESC [ A, ESC O P ...
constexpr std::array<std::pair<char, std::string_view>, 10> kLetterFinals = {{
    {'A', "up"},
    {'B', "down"},
    {'C', "right"},
    {'D', "left"},
    {'H', "home"},
    {'F', "end"},
    {'P', "f1"},
    {'Q', "f2"},
    {'R', "f3"},
    {'S', "f4"},
}};

// ESC [ n ~
constexpr std::array<std::pair<int, std::string_view>, 20> kTildeCodes = {{
    {1, "home"}, {2, "insert"}, {3, "delete"}, {4, "end"},  {5, "pgup"}, {6, "pgdn"}, {7, "home"},
    {8, "end"},  {11, "f1"},    {12, "f2"},    {13, "f3"},  {14, "f4"},  {15, "f5"},  {17, "f6"},
    {18, "f7"},  {19, "f8"},    {20, "f9"},    {21, "f10"}, {23, "f11"}, {24, "f12"},
}};

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4).
HostKey with_modifiers(const machine::Key* k, int parameter) {
  HostKey h{k};
  constexpr int kLastModifierCode = 16;  // Shift, Alt, Ctrl and Meta all held
  const int bits = parameter > 1 && parameter <= kLastModifierCode ? parameter - 1 : 0;
  h.shift = (bits & 1) != 0;
  h.alt = (bits & 2) != 0;
  h.ctrl = (bits & 4) != 0;
  return h;
}

// The stroke an ASCII byte stands for, if any.
std::optional<HostKey> from_byte(char c) {
  if (c == kPrefixByte) return prefix_stroke();
  if (c == 0x7F || c == 0x08) return HostKey{key("backspace")};
  if (c == '\r' || c == '\n') return HostKey{key("enter")};
  if (c == '\t') return HostKey{key("tab")};
  if (c >= 0x01 && c <= 0x1A) {  // Ctrl+A..Ctrl+Z
    return HostKey{machine::key_for_char(static_cast<char>('a' + c - 1))->key, false, true};
  }
  if (auto k = machine::key_for_char(c)) return HostKey{k->key, k->shift};
  return std::nullopt;
}

// A sequence whose parameters run longer than this is no key a terminal sends: it is
// dropped, and what it holds is not kept (it may never end).
constexpr std::size_t kLongestSequence = 32;
// Larger numbers mean nothing here; they stop growing at this.
constexpr int kLargestParameter = 9999;

bool is_parameter_byte(char c) {
  return c >= 0x20 && c <= 0x3F;  // parameters 30h-3Fh and intermediates 20h-2Fh
}
// What may stand between ESC O and its final byte: xterm's modifier number at most.
bool is_ss3_parameter_byte(char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

// What a sequence after "ESC [" or "ESC O" comes to.
struct ParsedSequence {
  enum class Outcome { kDone, kCut, kTooLong } outcome = Outcome::kDone;
  std::size_t length = 0;  // kDone: the bytes used; kTooLong: the bytes dropped so far
};

// Parses the sequence after "ESC [" (`csi`) or "ESC O" at `text`; `out` gets the stroke
// when one is known.
ParsedSequence parse_sequence(std::string_view text, bool csi, std::optional<HostKey>& out) {
  std::size_t i = 0;
  std::array<int, 2> params{0, 0};
  std::size_t count = 0;
  bool numbers_only = true;
  while (i < text.size() && (csi ? is_parameter_byte(text[i]) : is_ss3_parameter_byte(text[i]))) {
    if (i == kLongestSequence) return {ParsedSequence::Outcome::kTooLong, i};
    const char c = text[i];
    if (c == ';') {
      if (count < params.size()) ++count;
    } else if (c >= '0' && c <= '9') {
      if (count < params.size()) {
        params[count] = std::min(params[count] * 10 + (c - '0'), kLargestParameter);
      }
    } else {
      numbers_only = false;  // a private or intermediate byte: no key of ours
    }
    ++i;
  }
  if (i == text.size()) return {ParsedSequence::Outcome::kCut, 0};
  const char final_byte = text[i];
  if (numbers_only && final_byte == '~') {
    for (const auto& [code, name] : kTildeCodes) {
      if (code == params[0]) out = with_modifiers(key(name), params[1]);
    }
  } else if (numbers_only) {
    for (const auto& [letter, name] : kLetterFinals) {
      if (letter == final_byte) out = with_modifiers(key(name), params[1]);
    }
  }
  return {ParsedSequence::Outcome::kDone, i + 1};
}

// Whether `text`, not a whole UTF-8 sequence, is the start of one that more bytes could
// complete.
bool could_continue_utf8(std::string_view text) {
  // Either the lowest or the highest continuation byte completes every sequence that
  // can be completed at all.
  for (const char filler : {'\x80', '\xBF'}) {
    std::string whole(text);
    while (whole.size() < 4) {
      whole += filler;
      std::string_view rest = whole;
      if (machine::take_utf8(rest)) return true;
    }
  }
  return false;
}

}  // namespace

HostKey prefix_stroke() {
  return {key("rbracket"), false, true};
}

HostInput HostInputDecoder::take(std::string_view read, bool more_may_follow) {
  const std::string bytes = std::exchange(pending_, {}) + std::string(read);
  HostInput in;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (dropping_sequence_) {
      // The rest of a sequence too long to be a key: up to and with its final byte.
      const bool parameter = is_parameter_byte(bytes[at]);
      dropping_sequence_ = parameter;
      ++at;
      continue;
    }
    const bool go_on = pasting_ ? take_pasted(bytes, at, more_may_follow, in)
                                : take_typed(bytes, at, more_may_follow, in);
    if (!go_on) break;
  }
  in.incomplete = pending_;
  return in;
}

void HostInputDecoder::end_paste() {
  pasting_ = false;
  after_carriage_return_ = false;
  pending_.clear();
}

bool HostInputDecoder::take_character(std::string_view bytes, std::size_t& at, HostKey stroke,
                                      HostInput& in) {
  std::string_view rest = bytes.substr(at);
  if (const std::optional<char32_t> character = machine::take_utf8(rest)) {
    stroke.character = *character;
    in.keys.push_back(stroke);
    at = bytes.size() - rest.size();
    return true;
  }
  if (could_continue_utf8(bytes.substr(at))) {
    pending_ = bytes.substr(at);
    return false;
  }
  in.dropped.push_back(static_cast<uint8_t>(bytes[at]));
  ++at;
  return true;
}

bool HostInputDecoder::take_pasted(std::string_view bytes, std::size_t& at, bool more_may_follow,
                                   HostInput& in) {
  const std::string_view rest = bytes.substr(at);
  if (rest.starts_with(kPasteEnd)) {
    pasting_ = false;
    at += kPasteEnd.size();
    return true;
  }
  if (more_may_follow && kPasteEnd.starts_with(rest)) {
    pending_ = rest;
    return false;
  }
  const char c = bytes[at];
  const bool line_feed_after_return = c == '\n' && after_carriage_return_;
  after_carriage_return_ = c == '\r';
  if (line_feed_after_return) {
    ++at;
    return true;
  }
  if (c == '\n') {
    in.keys.push_back(
        HostKey{nullptr, false, false, false, U'\r', true});  // a line ends with Enter
    ++at;
    return true;
  }
  return take_character(bytes, at, HostKey{nullptr, false, false, false, 0, true}, in);
}

bool HostInputDecoder::take_typed(std::string_view bytes, std::size_t& at, bool more_may_follow,
                                  HostInput& in) {
  const std::string_view rest = bytes.substr(at);
  if (rest.starts_with(kPasteStart)) {
    pasting_ = true;
    after_carriage_return_ = false;
    at += kPasteStart.size();
    return true;
  }
  const char c = bytes[at];
  if (static_cast<uint8_t>(c) >= 0x80) return take_character(bytes, at, {}, in);
  if (c != kEscape) {
    // Text pasted without brackets: CR LF in one read ends one line (the Enter key
    // sends CR alone).
    const bool line_feed_after_return = c == '\n' && at > 0 && bytes[at - 1] == '\r';
    if (auto k = from_byte(c); k && !line_feed_after_return) in.keys.push_back(*k);
    ++at;
    return true;
  }
  if (rest.size() == 1) {
    if (more_may_follow) {
      pending_ = rest;
    } else {
      in.keys.push_back({key("esc")});
    }
    return false;
  }
  const char next = rest[1];
  if (next == '[' || next == 'O') {
    std::optional<HostKey> stroke;
    const ParsedSequence parsed = parse_sequence(rest.substr(2), next == '[', stroke);
    if (parsed.outcome == ParsedSequence::Outcome::kCut) {
      if (more_may_follow) pending_ = rest;
      return false;
    }
    if (parsed.outcome == ParsedSequence::Outcome::kTooLong) dropping_sequence_ = true;
    if (stroke && stroke->key) in.keys.push_back(*stroke);
    at += 2 + parsed.length;
    return true;
  }
  // ESC before a character: the character with Alt.
  if (static_cast<uint8_t>(next) >= 0x80) {
    std::size_t after_escape = at + 1;
    if (!take_character(bytes, after_escape, HostKey{nullptr, false, false, true}, in)) {
      pending_ = rest;  // the ESC too
      return false;
    }
    at = after_escape;
    return true;
  }
  if (auto k = from_byte(next)) {
    k->alt = true;
    in.keys.push_back(*k);
  }
  at += 2;
  return true;
}

HostInput translate_host_input(std::string_view bytes, bool more_may_follow) {
  HostInputDecoder decoder;
  return decoder.take(bytes, more_may_follow);
}

std::vector<KeyEvent> stroke_events(const HostKey& stroke) {
  std::vector<const machine::Key*> keys;
  if (stroke.ctrl) keys.push_back(key("lctrl"));
  if (stroke.alt) keys.push_back(key("lalt"));
  if (stroke.shift) keys.push_back(key("lshift"));
  keys.push_back(stroke.key);
  return chord(keys);
}

std::vector<uint8_t> scan_bytes(const HostKey& stroke) {
  std::vector<uint8_t> bytes;
  for (const KeyEvent& e : stroke_events(stroke)) {
    std::vector<uint8_t> b = event_bytes(e);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

}  // namespace frontends::terminal
