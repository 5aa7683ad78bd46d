#pragma once
// Calendar dates as Julian day numbers, and their text forms.
#include <optional>
#include <string>
#include <string_view>

#include "platform/table/value.h"

namespace tarnix::table {

struct YearMonthDay {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const YearMonthDay&, const YearMonthDay&) = default;
};

// Two-digit years in MM/DD/YY texts mean this year or one of the 99 after it.
inline constexpr int default_century_start = 1950;

Date from_ymd(int year, int month, int day);  // an impossible date gives the empty date
// The empty date, and a day outside the calendar (before 1 January 1 or after 31 December 9999),
// give {0, 0, 0}.
YearMonthDay ymd(Date date);
bool valid_ymd(int year, int month, int day);
// True for a day from 1 January 1 to 31 December 9999 (never for the empty date).
bool in_calendar(Date date);
// `date` moved by the whole part of `days`; the empty date when the result leaves the calendar
// or `days` is not a finite number.
Date add_days(Date date, double days);
// The days from `later` back to `earlier`.
double days_between(Date later, Date earlier);

// "MM/DD/YY"; the empty date (and a day outside the calendar) is "  /  /  ".
std::string format_mmddyy(Date date);
// "MM/DD/YY" (blanks allowed around the numbers) or "  /  /  " (the empty date);
// nullopt for an impossible date or a malformed text.
std::optional<Date> parse_mmddyy(std::string_view text, int century_start = default_century_start);
// "YYYYMMDD"; the empty date (and a day outside the calendar) is eight blanks (as stored in tables
// and index keys).
std::string format_yyyymmdd(Date date);
// "YYYYMMDD" as stored in a table; blanks or an impossible date give the empty date.
Date parse_yyyymmdd(std::string_view text);
// The local date of today.
Date today();

}  // namespace tarnix::table
