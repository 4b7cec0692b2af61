#include "frontends/terminal/terminal_keys.h"

#include <array>
#include <optional>
#include <utility>

namespace frontends::terminal {

namespace {

constexpr char kEscape = 0x1B;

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
  int bits = parameter > 1 ? parameter - 1 : 0;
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

// Parses the sequence after "ESC [" or "ESC O" at `text`; the length used, or 0 when
// the sequence is incomplete; `out` gets the stroke when one is known.
std::size_t parse_sequence(std::string_view text, std::optional<HostKey>& out) {
  std::size_t i = 0;
  std::array<int, 2> params{0, 0};
  std::size_t count = 0;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == ';')) {
    if (text[i] == ';') {
      if (count < params.size()) ++count;
    } else if (count < params.size()) {
      params[count] = params[count] * 10 + (text[i] - '0');
    }
    ++i;
  }
  if (i == text.size()) return 0;
  char final_byte = text[i];
  if (final_byte == '~') {
    for (const auto& [code, name] : kTildeCodes) {
      if (code == params[0]) out = with_modifiers(key(name), params[1]);
    }
  } else {
    for (const auto& [letter, name] : kLetterFinals) {
      if (letter == final_byte) out = with_modifiers(key(name), params[1]);
    }
  }
  return i + 1;
}

}  // namespace

HostKey prefix_stroke() {
  return {key("rbracket"), false, true};
}

HostInput translate_host_input(std::string_view bytes, bool more_may_follow) {
  HostInput in;
  std::size_t i = 0;
  while (i < bytes.size()) {
    char c = bytes[i];
    if (c != kEscape) {
      if (auto k = from_byte(c)) in.keys.push_back(*k);
      ++i;
      continue;
    }
    if (i + 1 == bytes.size()) {
      if (more_may_follow) {
        in.incomplete = std::string(bytes.substr(i));
      } else {
        in.keys.push_back({key("esc")});
      }
      return in;
    }
    char next = bytes[i + 1];
    if (next == '[' || next == 'O') {
      std::optional<HostKey> stroke;
      std::size_t used = parse_sequence(bytes.substr(i + 2), stroke);
      if (used == 0) {
        if (more_may_follow) in.incomplete = std::string(bytes.substr(i));
        return in;
      }
      if (stroke && stroke->key) in.keys.push_back(*stroke);
      i += 2 + used;
      continue;
    }
    // ESC before a character: the character with Alt.
    if (auto k = from_byte(next)) {
      k->alt = true;
      in.keys.push_back(*k);
    }
    i += 2;
  }
  return in;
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
