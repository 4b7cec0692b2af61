/*
 * Reads the words of a script line into values and prepares text for messages. The parsers report
 * bad input through the error of Parsed instead of throwing, and where a message repeats the
 * input, its control bytes are escaped. parse_hex and parse_count do the digit work and the range
 * checks: addresses and register assignments are built on the first, durations on the second. A
 * parsed register assignment changes nothing until apply is called on a set of registers.
 */
#include "frontends/headless/script_values.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

#include "machine/pit.h"

namespace frontends::headless {

// Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable. A backslash is not
// escaped either, so the result is for reading and cannot be turned back reliably.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xD0 would be negative and pass for a control
    // byte in the test below.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // An escape such as \x1B takes four characters and the closing NUL.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

std::string quoted(std::string_view text) {
  return "'" + escaped(text) + "'";
}

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A byte half names the word register that holds it: "ah" and "al" both point at ax and differ in
// width alone.
struct RegisterName {
  std::string_view name;
  uint16_t platform::Registers::*reg;
  RegisterAssignment::Width width;
};

using W = RegisterAssignment::Width;
using R = platform::Registers;
constexpr std::array<RegisterName, 17> kRegisters = {{
    {"ax", &R::ax, W::kWord},
    {"bx", &R::bx, W::kWord},
    {"cx", &R::cx, W::kWord},
    {"dx", &R::dx, W::kWord},
    {"si", &R::si, W::kWord},
    {"di", &R::di, W::kWord},
    {"bp", &R::bp, W::kWord},
    {"ds", &R::ds, W::kWord},
    {"es", &R::es, W::kWord},
    {"ah", &R::ax, W::kHigh},
    {"al", &R::ax, W::kLow},
    {"bh", &R::bx, W::kHigh},
    {"bl", &R::bx, W::kLow},
    {"ch", &R::cx, W::kHigh},
    {"cl", &R::cx, W::kLow},
    {"dh", &R::dx, W::kHigh},
    {"dl", &R::dx, W::kLow},
}};

}  // namespace

// "0x1F", "1Fh" and "1F" all give 31. One mark is taken off, not both, so "0x1Fh" fails at the h.
Parsed<uint32_t> parse_hex(std::string_view text, uint32_t max) {
  std::string_view digits = text;
  // The size tests leave at least one character after the mark is removed. A bare "0x" or "h"
  // therefore keeps its letter and is refused by the digit loop.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
  } else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H')) {
    digits.remove_suffix(1);
  }
  if (digits.empty())
    return Parsed<uint32_t>::failure("expected a hex number, got " + quoted(text));
  uint64_t value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return Parsed<uint32_t>::failure("expected a hex number, got " + quoted(text));
    }
    int d = std::isdigit(static_cast<unsigned char>(c))
                ? c - '0'
                : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    value = value * 16 + static_cast<uint64_t>(d);
    // Testing after each digit keeps value at or below a 32-bit max before the next
    // multiplication, so 64 bits cannot overflow however long the text is.
    if (value > max) {
      char limit[16];
      std::snprintf(limit, sizeof limit, "%X", max);
      return Parsed<uint32_t>::failure(quoted(text) + " is more than " + limit + " (hex)");
    }
  }
  return {static_cast<uint32_t>(value), {}};
}

Parsed<uint32_t> parse_count(std::string_view text, uint32_t min, uint32_t max) {
  if (text.empty()) return Parsed<uint32_t>::failure("expected a number");
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return Parsed<uint32_t>::failure("expected a decimal number, got " + quoted(text));
    }
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Stopping here prevents overflow on long input; the range check below then reports the
    // number.
    if (value > max) break;
  }
  if (value < min || value > max) {
    return Parsed<uint32_t>::failure(quoted(text) + " is not between " + std::to_string(min) +
                                     " and " + std::to_string(max));
  }
  return {static_cast<uint32_t>(value), {}};
}

// The first colon splits the text. A second one would land in the offset and be refused as a hex
// digit.
Parsed<platform::FarPtr> parse_address(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    return Parsed<platform::FarPtr>::failure("expected SEG:OFF, got " + quoted(text));
  }
  auto seg = parse_hex(text.substr(0, colon), 0xFFFF);
  if (!seg) return Parsed<platform::FarPtr>::failure(seg.error);
  auto off = parse_hex(text.substr(colon + 1), 0xFFFF);
  if (!off) return Parsed<platform::FarPtr>::failure(off.error);
  return {platform::FarPtr{static_cast<uint16_t>(*seg.value), static_cast<uint16_t>(*off.value)},
          {}};
}

Parsed<uint64_t> parse_duration(std::string_view text) {
  struct Unit {
    std::string_view suffix;
    uint64_t clocks_numerator;
    uint64_t denominator;
    // The limits allow about the same span in each unit, at some 55 ms a tick or 18 ticks a
    // second: 10,000,000 ticks, 550,000,000 ms or 555,555 s.
    uint32_t max;
  };
  // Longest suffix first: "ms" before "s".
  constexpr std::array<Unit, 3> kUnits = {{
      {"ms", machine::kPitHz, 1000, kMaxWaitTicks * 55},
      {"s", machine::kPitHz, 1, kMaxWaitTicks / 18},
      {"", machine::kClocksPerTick, 1, kMaxWaitTicks},
  }};
  for (const Unit& u : kUnits) {
    if (text.size() <= u.suffix.size() || !text.ends_with(u.suffix)) continue;
    std::string_view number = text.substr(0, text.size() - u.suffix.size());
    // A number must end in a digit for the unit to match. "5 s" matches none and gets the general
    // message, while "1x5s" reaches parse_count and gets its message.
    if (number.empty() || number.back() < '0' || number.back() > '9') continue;
    auto n = parse_count(number, 0, u.max);
    if (!n) return Parsed<uint64_t>::failure("bad duration " + quoted(text) + ": " + n.error);
    // Multiplying first keeps the fraction: 500ms is 500 * kPitHz / 1000, where 500 / 1000 alone
    // would be 0 in whole numbers.
    return {*n.value * u.clocks_numerator / u.denominator, {}};
  }
  return Parsed<uint64_t>::failure("expected a duration (N ticks, Nms or Ns), got " + quoted(text));
}

// For a byte half the other half of the register is kept. The parser limits such a value to 0xFF,
// so the casts lose nothing.
void RegisterAssignment::apply(platform::Registers& regs) const {
  uint16_t& r = regs.*reg;
  switch (width) {
    case Width::kWord:
      r = value;
      break;
    case Width::kHigh:
      r = platform::Registers::with_high(r, static_cast<uint8_t>(value));
      break;
    case Width::kLow:
      r = platform::Registers::with_low(r, static_cast<uint8_t>(value));
      break;
  }
}

Parsed<RegisterAssignment> parse_register_assignment(std::string_view text) {
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    return Parsed<RegisterAssignment>::failure("expected REG=VAL, got " + quoted(text));
  }
  std::string_view name = text.substr(0, eq);
  for (const RegisterName& r : kRegisters) {
    if (!equals_ignoring_case(r.name, name)) continue;
    // The width sets the limit: "ah=4C" gives 0x4C for the high half of ax, and "ah=100" is
    // refused.
    auto v = parse_hex(text.substr(eq + 1), r.width == W::kWord ? 0xFFFF : 0xFF);
    if (!v) return Parsed<RegisterAssignment>::failure(v.error);
    return {RegisterAssignment{r.reg, r.width, static_cast<uint16_t>(*v.value)}, {}};
  }
  return Parsed<RegisterAssignment>::failure("unknown register " + quoted(name));
}

Parsed<std::string> unescape_typed_text(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // Steps onto the character after the backslash, so that an escaped backslash is not taken as
    // the start of another escape.
    if (++i == text.size()) return Parsed<std::string>::failure("a lone backslash ends the text");
    switch (text[i]) {
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:
        return Parsed<std::string>::failure("unknown escape \\" + escaped(text.substr(i, 1)));
    }
  }
  return {out, {}};
}

}  // namespace frontends::headless
