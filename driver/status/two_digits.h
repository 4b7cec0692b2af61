// The two-digit form of a value 0-99 that the date and time fields show, tens first.
#pragma once

#include <array>
#include <cstdint>

namespace driver {

enum class Padding { kZero, kBlank };  // a zero tens digit as "0" or as a blank

constexpr std::array<uint8_t, 2> two_digits(uint8_t value, Padding padding) {
  const uint8_t tens = static_cast<uint8_t>(value / 10);
  const uint8_t ones = static_cast<uint8_t>(value % 10);
  return {static_cast<uint8_t>(tens == 0 && padding == Padding::kBlank ? ' ' : '0' + tens),
          static_cast<uint8_t>('0' + ones)};
}

static_assert(two_digits(5, Padding::kBlank)[0] == ' ' && two_digits(5, Padding::kZero)[0] == '0');
static_assert(two_digits(59, Padding::kZero)[0] == '5' && two_digits(59, Padding::kZero)[1] == '9');

}  // namespace driver
