/*
 * Turns dates between text, year-month-day and a Julian day number, the form in which they are
 * stored and reckoned with. Parsers check their text and go through from_ymd; formatters go back
 * through ymd. A day number outside years 1 to 9999 counts as a blank date: it prints as blanks,
 * and an impossible date or an out-of-range sum yields the default Date.
 */
#include "platform/table/dates.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace tarnix::table {

namespace {

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// Digits of `text` (blanks around them allowed); nullopt when anything else is there.
std::optional<int> parse_number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int value = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars takes a minus sign, so that is refused here, "-0" included; the empty test comes
  // first because front() needs a character.
  if (text.empty() || ec != std::errc() || ptr != end || text.front() == '-') return std::nullopt;
  return value;
}

// Keeps the last two digits: 1987 gives "87", 5 gives "05".
std::string two_digits(int n) {
  return {char('0' + n / 10 % 10), char('0' + n % 10)};
}

}  // namespace

bool valid_ymd(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month);
}

Date from_ymd(int year, int month, int day) {
  if (!valid_ymd(year, month, day)) return {};
  // Gregorian calendar to Julian day number.
  const int a = (14 - month) / 12;
  // Years are counted from March, so a leap day falls at the end. For 1 January 1, a is 1, y 4800
  // and m 10, which gives 1721426, the value of first_day.
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  return Date{day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045};
}

namespace {
constexpr std::int32_t first_day = 1721426;  // 1 January 1
constexpr std::int32_t last_day = 5373484;   // 31 December 9999
}  // namespace

bool in_calendar(Date date) {
  return date.day >= first_day && date.day <= last_day;
}

// Part days are dropped towards zero: 1.9 adds one day, -1.9 takes one off. The range is checked
// before the cast, which is undefined for a double that doesn't fit.
Date add_days(Date date, double days) {
  const double moved = static_cast<double>(date.day) + std::trunc(days);
  if (!std::isfinite(moved) || moved < first_day || moved > last_day) return {};
  return Date{static_cast<std::int32_t>(moved)};
}

double days_between(Date later, Date earlier) {
  return static_cast<double>(later.day) - static_cast<double>(earlier.day);
}

YearMonthDay ymd(Date date) {
  if (!in_calendar(date)) return {};
  // Undoes from_ymd: b counts centuries, d years within the century, e days since 1 March, and m
  // months from March as 0. So m of 10 or 11 is January or February of the next year, hence the m
  // / 10.
  const int a = date.day + 32044;
  const int b = (4 * a + 3) / 146097;
  const int c = a - 146097 * b / 4;
  const int d = (4 * c + 3) / 1461;
  const int e = c - 1461 * d / 4;
  const int m = (5 * e + 2) / 153;
  return {100 * b + d - 4800 + m / 10, m + 3 - 12 * (m / 10), e - (153 * m + 2) / 5 + 1};
}

std::string format_mmddyy(Date date) {
  if (!in_calendar(date)) return "  /  /  ";
  const auto [y, m, d] = ymd(date);
  return two_digits(m) + "/" + two_digits(d) + "/" + two_digits(y % 100);
}

// Blank text is a valid empty date; nullopt means text that is no date.
std::optional<Date> parse_mmddyy(std::string_view text, int century_start) {
  if (text.find_first_not_of(" /") == std::string_view::npos) return Date{};
  const auto first = text.find('/');
  const auto second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto month = parse_number(text.substr(0, first));
  const auto day = parse_number(text.substr(first + 1, second - first - 1));
  const auto year = parse_number(text.substr(second + 1));
  if (!month || !day || !year || *year > 9999) return std::nullopt;
  int full_year = *year;
  const auto year_text = text.substr(second + 1);
  // Counts the digits as typed, so "05" gets a century while "0005" is the year 5. The year parsed
  // above, so a non-blank character is there to find.
  const auto digits = year_text.find_last_not_of(' ') - year_text.find_first_not_of(' ') + 1;
  if (digits <= 2) {
    // With century_start 1930 the base is 1900: 30 becomes 1930, while 29 would give 1929, before
    // the start, and becomes 2029.
    const int base = century_start - century_start % 100;
    full_year = base + *year < century_start ? base + 100 + *year : base + *year;
  }
  if (!valid_ymd(full_year, *month, *day)) return std::nullopt;
  return from_ymd(full_year, *month, *day);
}

std::string format_yyyymmdd(Date date) {
  if (!in_calendar(date)) return std::string(8, ' ');
  const auto [y, m, d] = ymd(date);
  return two_digits(y / 100) + two_digits(y) + two_digits(m) + two_digits(d);
}

Date parse_yyyymmdd(std::string_view text) {
  // Stricter than parse_number, which would let blanks through; bad text and impossible days alike
  // give the default Date.
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const auto year = parse_number(text.substr(0, 4));
  const auto month = parse_number(text.substr(4, 2));
  const auto day = parse_number(text.substr(6, 2));
  if (!year || !month || !day) return {};
  return from_ymd(*year, *month, *day);
}

// The day by the local time zone; tm_year counts from 1900 and tm_mon from 0.
Date today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace tarnix::table
