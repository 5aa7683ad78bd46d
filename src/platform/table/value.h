#pragma once
// The values of expressions, fields and memory variables: character (code page 437 bytes),
// numeric, date and logical.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tarnix::table {

// A date as a Julian day number (2451545 is 2000-01-01); 0 is the empty date.
struct Date {
  std::int32_t day = 0;
  bool empty() const { return day == 0; }
  friend auto operator<=>(const Date&, const Date&) = default;
};

class Value {
 public:
  Value() = default;  // the empty text
  static Value text(std::string s);
  static Value number(double d);
  static Value date(Date d);
  static Value logical(bool b);

  // 'C', 'N', 'D' or 'L'.
  char type() const;
  // Each accessor raises RuntimeError "type mismatch" when the value has another type.
  const std::string& as_text() const;
  double as_number() const;
  Date as_date() const;
  bool as_logical() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::string, double, Date, bool> held_;
};

}  // namespace tarnix::table
