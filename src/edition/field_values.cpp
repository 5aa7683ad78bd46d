/*
 * Checks a typed value by the type letter of its field and gives back either the bytes to store or
 * a refusal. check_value picks the checker; text and numbers come out at exactly the field's
 * width, dates as eight characters, logicals as one, and memo texts as typed. The refusals are
 * sentence ends, to which the caller adds the field's name in front. catname_refusal is a further
 * rule for library file names, applied by the caller once the padding is trimmed off.
 */
#include "edition/field_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/command_line.h"
#include "platform/table/dates.h"
#include "platform/text.h"

namespace tarnix::edition {

namespace {

// The refusal in memo_value spells this number out, so the two have to change together.
constexpr std::size_t longest_memo = 65535;

CheckedValue refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

CheckedValue text_value(const table::FieldInfo& field, std::string_view typed) {
  // This test must come before the padding below, whose unsigned subtraction would wrap for a
  // longer text.
  if (typed.size() > static_cast<std::size_t>(field.width))
    return refused("is longer than " + std::to_string(field.width) + " characters");
  // Without the cast, bytes from 128 up would be negative where char is signed, and accented
  // letters would count as control characters.
  for (char c : typed)
    if (static_cast<unsigned char>(c) < 32) return refused("holds a control character");
  return {
      std::string(typed) + std::string(static_cast<std::size_t>(field.width) - typed.size(), ' '),
      {}};
}

// Allows one sign, one point and at least one digit: "5." and "-.5" pass, while "+", "." and "1E5"
// do not.
bool plain_number(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  bool digits = false, point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else {
      return false;
    }
  }
  return digits;
}

CheckedValue number_value(const table::FieldInfo& field, std::string_view typed) {
  const std::string text = text::trim(typed);
  const auto width = static_cast<std::size_t>(field.width);
  // A blank number is stored as spaces, which keeps it apart from 0.
  if (text.empty()) return {std::string(width, ' '), {}};
  if (!plain_number(text)) return refused("is not a number");
  double value = 0;
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over.
  const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
  std::from_chars(begin, text.data() + text.size(), value, std::chars_format::fixed);
  // Counts the decimals as typed, so nothing is rounded away unnoticed. With two decimals allowed,
  // 12.50 passes and 1.250 is refused, although its last digit is 0.
  const auto point = text.find('.');
  if (point != std::string_view::npos &&
      text.size() - point - 1 > static_cast<std::size_t>(field.decimals))
    return refused("has more than " + std::to_string(field.decimals) + " decimals");
  char formatted[320];
  std::snprintf(formatted, sizeof formatted, "%*.*f", field.width, field.decimals, value);
  const std::string stored = formatted;
  // The width given to snprintf pads but does not cut. With width 6 and 2 decimals, 12.5 becomes "
  // 12.50", while 12345.6 becomes 12345.60, eight characters, and is refused.
  if (stored.size() > width)
    return refused("does not fit in " + std::to_string(field.width) + " digits");
  return {stored, {}};
}

std::optional<table::Date> iso_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year = 0, month = 0, day = 0;
  // Each number must use up its whole part; comparing the end pointers refuses a part such as
  // "1x", where from_chars would stop early and still report a number.
  if (std::from_chars(text.data(), text.data() + 4, year).ptr != text.data() + 4 ||
      std::from_chars(text.data() + 5, text.data() + 7, month).ptr != text.data() + 7 ||
      std::from_chars(text.data() + 8, text.data() + 10, day).ptr != text.data() + 10)
    return std::nullopt;
  const table::Date date = table::from_ymd(year, month, day);
  if (date == table::Date{}) return std::nullopt;
  return date;
}

CheckedValue date_value(std::string_view typed) {
  const std::string text = text::trim(typed);
  if (text.empty() || text == "  /  /  ") return {std::string(8, ' '), {}};
  std::optional<table::Date> date = iso_date(text);
  // The form with slashes is tried when the ISO form fails, and only at eight characters. Both end
  // in the same stored form: 2024-03-05 becomes 20240305.
  if (!date && text.size() == 8) date = table::parse_mmddyy(text);
  if (!date || *date == table::Date{}) return refused("is not a date (MM/DD/YY or YYYY-MM-DD)");
  return {table::format_yyyymmdd(*date), {}};
}

// The letter is kept, not translated: y is stored as Y, not as T. A blank is stored as ?.
CheckedValue logical_value(std::string_view typed) {
  const std::string text = text::trim(typed);
  if (text.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (c == 'T' || c == 'F' || c == 'Y' || c == 'N' || c == '?') return {std::string(1, c), {}};
  }
  if (text.empty()) return {std::string(1, '?'), {}};
  return refused("is not T, F, Y, N or ?");
}

CheckedValue memo_value(std::string_view typed) {
  if (typed.size() > longest_memo) return refused("is longer than 65535 characters");
  // 0x1A marks the end of a text in the memo file, so one inside the text would cut it short when
  // read back.
  if (typed.find('\x1A') != std::string_view::npos)
    return refused("holds the end-of-text character");
  return {std::string(typed), {}};
}

}  // namespace

CheckedValue check_value(const table::FieldInfo& field, std::string_view typed) {
  switch (field.type) {
    case 'N':
      return number_value(field, typed);
    case 'D':
      return date_value(typed);
    case 'L':
      return logical_value(typed);
    case 'M':
      return memo_value(typed);
    // Any other type letter is treated as text.
    default:
      return text_value(field, typed);
  }
}

std::string catname_refusal(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.size() > 8) return "is longer than 8 characters";
  // A lower-case name is refused here, not converted; check_values in the record changes puts it
  // in upper case beforehand.
  if (text::upper(name) != name) return "is not in upper case";
  if (!host::is_plain_dos_name(name)) return "is not a plain DOS file name";
  return {};
}

}  // namespace tarnix::edition
