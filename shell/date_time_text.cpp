#include "shell/date_time_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "shell/command_line.h"

namespace shell {

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Splits digit groups at the separators; nothing if any other character appears, a
// group is empty or longer than `max_digits`.
std::optional<std::vector<int>> number_groups(std::string_view text, std::string_view separators,
                                              std::size_t max_groups, std::size_t max_digits) {
  std::vector<int> groups;
  std::size_t digits = 0;
  int value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (++digits > max_digits) return std::nullopt;
      value = value * 10 + (c - '0');
    } else if (separators.find(c) != std::string_view::npos) {
      if (digits == 0) return std::nullopt;
      groups.push_back(value);
      digits = 0;
      value = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  groups.push_back(value);
  if (groups.size() > max_groups) return std::nullopt;
  return groups;
}

}  // namespace

std::string current_date_text(const DosDate& date) {
  char buf[64];
  const char* day = date.weekday < kWeekdays.size() ? kWeekdays[date.weekday] : "???";
  std::snprintf(buf, sizeof buf, "Current date is %s %02d-%02d-%04d", day, date.month, date.day,
                date.year);
  return buf;
}

std::string current_time_text(const DosTime& time) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Current time is %02d:%02d:%02d", time.hour, time.minute,
                time.second);
  return buf;
}

std::optional<DosDate> parse_date(std::string_view text) {
  text = trim_blanks(text);
  auto groups = number_groups(text, "-/.", 3, 4);
  if (!groups || groups->size() != 3) return std::nullopt;
  std::size_t year_digits = text.size() - text.find_last_of("-/.") - 1;
  if (year_digits != 2 && year_digits != 4) return std::nullopt;
  int year = (*groups)[2];
  if (year_digits == 2) year += year >= 80 ? 1900 : 2000;
  // DOS takes the month and day a byte each: a larger one cannot be asked for at all,
  // and cut to a byte it would name another date.
  constexpr int kByteLimit = 0xFF;
  if ((*groups)[0] > kByteLimit || (*groups)[1] > kByteLimit) return std::nullopt;
  return DosDate{static_cast<uint16_t>(year), static_cast<uint8_t>((*groups)[0]),
                 static_cast<uint8_t>((*groups)[1]), 0};
}

std::optional<DosTime> parse_time(std::string_view text) {
  text = trim_blanks(text);
  std::size_t dot = text.find('.');
  int hundredths = 0;
  if (dot != std::string_view::npos) {
    auto h = number_groups(text.substr(dot + 1), "", 1, 2);
    if (!h) return std::nullopt;
    hundredths = (*h)[0];
    text = text.substr(0, dot);
    // Hundredths only follow a full hh:mm:ss.
    if (std::count(text.begin(), text.end(), ':') != 2) return std::nullopt;
  }
  auto groups = number_groups(text, ":", 3, 2);
  if (!groups) return std::nullopt;
  groups->resize(3, 0);
  // Two digits a field at most, so each fits its byte.
  return DosTime{static_cast<uint8_t>((*groups)[0]), static_cast<uint8_t>((*groups)[1]),
                 static_cast<uint8_t>((*groups)[2]), static_cast<uint8_t>(hundredths)};
}

}  // namespace shell
