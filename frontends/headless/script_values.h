// The values a script line holds: hex numbers, counts, addresses, durations, register
// assignments and the escapes of typed text. Each parser returns nothing or a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/cpu.h"

namespace frontends::headless {

// A parsed value, or the reason the text is not one.
template <typename T>
struct Parsed {
  std::optional<T> value;
  std::string error;
  static Parsed failure(std::string message) { return {std::nullopt, std::move(message)}; }
  explicit operator bool() const { return value.has_value(); }
};

// TEXT in single quotes for a message, control bytes (a NUL, an Esc) shown as \xHH, so a
// message never carries them raw to the terminal.
std::string quoted(std::string_view text);
// TEXT with its control bytes shown as \xHH, without the quotes.
std::string escaped(std::string_view text);

// Hex with an optional 0x prefix or h suffix, at most `max`.
Parsed<uint32_t> parse_hex(std::string_view text, uint32_t max);
// A decimal count from `min` to `max`.
Parsed<uint32_t> parse_count(std::string_view text, uint32_t min, uint32_t max);
// SEG:OFF, both hex.
Parsed<platform::FarPtr> parse_address(std::string_view text);

// N timer ticks, Nms or Ns, as PIT clocks.
inline constexpr uint32_t kMaxWaitTicks = 10'000'000;  // about six days
Parsed<uint64_t> parse_duration(std::string_view text);

// REG=VAL for AX..DI, BP, DS, ES and the byte halves AH..DL.
struct RegisterAssignment {
  enum class Width { kWord, kHigh, kLow };
  uint16_t platform::Registers::*reg = nullptr;
  Width width = Width::kWord;
  uint16_t value = 0;
  void apply(platform::Registers& regs) const;
};
Parsed<RegisterAssignment> parse_register_assignment(std::string_view text);

// The text of `type`: \r is Enter, \t Tab, \\ a backslash; any other escape is an error.
Parsed<std::string> unescape_typed_text(std::string_view text);

}  // namespace frontends::headless
