// Gregorian dates as the BIOS clock and DOS keep them.
#pragma once

namespace machine {

struct CalendarDate {
  int year = 1980;
  int month = 1;
  int day = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

bool is_leap_year(int year);
int days_in_month(int year, int month);
bool is_valid_date(const CalendarDate& d);
CalendarDate next_day(const CalendarDate& d);
int weekday(const CalendarDate& d);  // 0 = Sunday

}  // namespace machine
