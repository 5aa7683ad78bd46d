/*
 * Turns single fields of the current record into text and reads dates typed by users. The value's
 * type picks the form, and the field's entry supplies the decimals. field_cp437 stops there, while
 * field_output goes on to turn character text into UTF-8. A name the table lacks gives an empty
 * text, just as a blank character field does.
 */
#include "cli/record_values.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/screen/cp437.h"
#include "platform/table/dates.h"

namespace tarnix::cli {
namespace {

std::string without_trailing_blanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

std::string number_text(double number, int decimals) {
  // The first call only measures: 3.5 with 2 decimals needs 4 characters, "3.50". The second
  // writes them, its end mark falling on the string's own terminator.
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, number);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, number);
  return text;
}

std::string value_cp437(const table::Value& value, const table::FieldInfo& field) {
  switch (value.type()) {
    case 'N':
      return number_text(value.as_number(), field.decimals);
    case 'D':
      return iso_date(value.as_date());
    case 'L':
      return value.as_logical() ? "true" : "false";
    default:
      return without_trailing_blanks(value.as_text());
  }
}

std::string value_text(const table::Value& value, const table::FieldInfo& field) {
  // Numbers, dates and logicals are plain ASCII here, the same in both encodings, so they skip the
  // conversion.
  const std::string text = value_cp437(value, field);
  // A field is one line: CR, LF and tab show their glyphs, so no field can fake an output line.
  return value.type() == 'C' ? screen::cp437_to_utf8(text, false) : text;
}

}  // namespace

std::string iso_date(table::Date date) {
  if (date.empty()) return {};
  const auto ymd = table::ymd(date);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", ymd.year, ymd.month, ymd.day);
  return buffer;
}

std::optional<table::Date> parse_user_date(std::string_view text) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  const std::string copy(text);
  // The %c catches anything after the day: "1999-12-31" fills 3 values, but "1999-12-31x" fills 4
  // and goes on to the MM/DD/YY parser. A text that fits this form but yields an empty date is
  // refused at once.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3) {
    const table::Date date = table::from_ymd(year, month, day);
    if (!date.empty()) return date;
    return std::nullopt;
  }
  const auto parsed = table::parse_mmddyy(text);
  if (parsed && !parsed->empty()) return parsed;
  return std::nullopt;
}

std::string field_output(const table::Engine& engine, std::string_view name) {
  for (const table::FieldInfo& field : engine.fields()) {
    if (field.name == name) return value_text(engine.field(name), field);
  }
  return {};
}

}  // namespace tarnix::cli

namespace tarnix::cli {

std::string field_cp437(const table::Engine& engine, std::string_view name) {
  for (const table::FieldInfo& field : engine.fields()) {
    if (field.name == name) return value_cp437(engine.field(name), field);
  }
  return {};
}

// The entry should come from this engine's own field list, as its name picks the value and its
// decimals shape a number.
std::string field_cp437(const table::Engine& engine, const table::FieldInfo& field) {
  return value_cp437(engine.field(field.name), field);
}

}  // namespace tarnix::cli
