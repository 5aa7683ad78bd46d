/*
 * Checks field definitions and turns values into the fixed-width text of a record. make_field
 * normalizes a definition once, and append_value relies on that when it picks the formatter by
 * type and pads to the field's length. Each formatter checks its value before it appends, so a
 * refused value adds nothing to the record. Memo fields take a separate path: append_memo_block
 * stores only the number of the block where the text starts.
 */
#include "platform/table/table_writer_fields.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace tarnix::table {

namespace {

[[noreturn]] void refuse(const std::string& what, std::string_view detail) {
  throw std::invalid_argument(what + ": " + std::string(detail));
}

// Ten characters is the limit because the descriptor has 11 bytes for the name, which leaves at
// least one zero byte to end it.
bool valid_field_name(std::string_view name) {
  if (name.empty() || name.size() > 10) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// For D, L and M the caller's length is ignored, not checked.
int fixed_length(char type, int length) {
  switch (type) {
    case 'D':
      return 8;
    case 'L':
      return 1;
    case 'M':
      return 10;
    default:
      return length;
  }
}

void check_length(const FieldSpec& field) {
  const bool character_ok = field.type == 'C' && field.length >= 1 && field.length <= 254;
  // Decimals need room for the point and at least one digit before it: a length of 8 allows up to
  // 6 decimals, and lengths 1 and 2 allow none.
  const bool number_ok = field.type == 'N' && field.length >= 1 && field.length <= 19 &&
                         field.decimals >= 0 &&
                         (field.decimals == 0 || field.decimals <= field.length - 2);
  if (field.type == 'C' && !character_ok) refuse("bad character field length", field.name);
  if (field.type == 'N' && !number_ok) refuse("bad numeric field length", field.name);
}

// Strips spaces only, not tabs or line ends. Text made up of spaces gives an empty view, which the
// callers store as a blank field.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void append_character(std::string& record, const FieldSpec& field, std::string_view value) {
  // The size is in bytes, and spaces in the value count, since character text isn't trimmed.
  if (value.size() > static_cast<std::size_t>(field.length))
    refuse("text longer than field " + field.name, value);
  record.append(value);
  record.append(field.length - value.size(), ' ');
}

void append_number(std::string& record, const FieldSpec& field, std::string_view value) {
  // "12.50" in a field of length 8 becomes three spaces and the five characters. The field's
  // decimals aren't consulted and nothing is rounded, so the text must already have the wanted
  // decimals. An empty value gives a blank field.
  const std::string_view digits = trim(value);
  const bool plain = digits.find_first_not_of("0123456789.-+") == std::string_view::npos;
  if (!plain || digits.size() > static_cast<std::size_t>(field.length))
    refuse("number does not fit field " + field.name, value);
  record.append(field.length - digits.size(), ' ');
  record.append(digits);
}

void append_date(std::string& record, const FieldSpec& field, std::string_view value) {
  const std::string_view digits = trim(value);
  // The comma with void() lets a function without a result return early from append, which returns
  // a reference.
  if (digits.empty()) return record.append(8, ' '), void();
  const bool plain =
      digits.size() == 8 && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!plain) refuse("date must be YYYYMMDD in field " + field.name, value);
  record.append(digits);
}

void append_logical(std::string& record, const FieldSpec& field, std::string_view value) {
  const std::string_view letter = trim(value);
  if (letter.empty()) return record.push_back(' ');
  if (letter.size() != 1 || std::string_view("TtFfYyNn?").find(letter[0]) == std::string_view::npos)
    refuse("logical value must be T, F, Y, N or ? in field " + field.name, value);
  // The letter is stored as given: 't' and 'T' stay different bytes.
  record.push_back(letter[0]);
}

}  // namespace

FieldSpec make_field(std::string_view name, char type, int length, int decimals) {
  if (!valid_field_name(name)) refuse("bad field name", name);
  // The type is upper-cased before any test, so 'n' and 'N' define the same field, and the later
  // comparisons need only capitals.
  const char upper_type = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
  if (std::string_view("CNDLM").find(upper_type) == std::string_view::npos)
    refuse("bad field type", std::string(1, type));
  FieldSpec field{std::string(name), upper_type, fixed_length(upper_type, length),
                  upper_type == 'N' ? decimals : 0};
  std::transform(field.name.begin(), field.name.end(), field.name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  check_length(field);
  return field;
}

void append_value(std::string& record, const FieldSpec& field, std::string_view value) {
  switch (field.type) {
    case 'C':
      return append_character(record, field, value);
    case 'N':
      return append_number(record, field, value);
    case 'D':
      return append_date(record, field, value);
    case 'L':
      return append_logical(record, field, value);
    default:
      // Memo fields end up here too, because their value is a block number and not the caller's
      // text.
      refuse("not a plain field", field.name);
  }
}

void append_memo_block(std::string& record, std::uint32_t block) {
  if (block == 0) return record.append(10, ' '), void();
  const std::string digits = std::to_string(block);  // short: no allocation
  // The largest 32-bit number, 4294967295, has exactly 10 digits, so this subtraction can't go
  // below zero. Block 7 becomes nine spaces and "7".
  record.append(10 - digits.size(), ' ');
  record.append(digits);
}

}  // namespace tarnix::table
