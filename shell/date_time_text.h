// The text of the date and time built-ins: what they show, and how they read a new date
// or time. Whether a date or time exists is DOS's to decide (INT 21h AH=2Bh/2Dh).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/dos_calls.h"

namespace shell {

// "Current date is Tue 12-22-2026"
std::string current_date_text(const DosDate& date);
// "Current time is 12:00:05"
std::string current_time_text(const DosTime& time);

// mm-dd-yy or mm-dd-yyyy; '/' and '.' separate as well as '-'. Two-digit years 80-99 are
// 19xx, 00-79 are 20xx. Nothing when the text does not have that shape.
std::optional<DosDate> parse_date(std::string_view text);

// hh, hh:mm, hh:mm:ss or hh:mm:ss.cc; what is left out is zero.
std::optional<DosTime> parse_time(std::string_view text);

}  // namespace shell
