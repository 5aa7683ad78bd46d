/*
 * Builds values of four types and reads them back, where asking for a type other than the one held
 * throws "type mismatch" instead of converting.
 */
#include "platform/table/value.h"

#include "platform/runtime_error.h"

namespace tarnix::table {

namespace {
[[noreturn]] void mismatch() {
  throw RuntimeError(ErrorKind::Expression, "type mismatch");
}
}  // namespace

Value Value::text(std::string s) {
  Value v;
  v.held_ = std::move(s);
  return v;
}

Value Value::number(double d) {
  Value v;
  v.held_ = d;
  return v;
}

Value Value::date(Date d) {
  Value v;
  v.held_ = d;
  return v;
}

Value Value::logical(bool b) {
  Value v;
  v.held_ = b;
  return v;
}

char Value::type() const {
  // Indexed by the position of the held alternative, so the letters must stand in the same order
  // as the alternatives of held_; reordering one without the other would mislabel values.
  static constexpr char letters[] = {'C', 'N', 'D', 'L'};
  return letters[held_.index()];
}

const std::string& Value::as_text() const {
  // The reference points into this Value and lasts until it is changed or destroyed.
  if (const auto* s = std::get_if<std::string>(&held_)) return *s;
  mismatch();
}

double Value::as_number() const {
  if (const auto* d = std::get_if<double>(&held_)) return *d;
  mismatch();
}

Date Value::as_date() const {
  if (const auto* d = std::get_if<Date>(&held_)) return *d;
  mismatch();
}

bool Value::as_logical() const {
  if (const auto* b = std::get_if<bool>(&held_)) return *b;
  mismatch();
}

}  // namespace tarnix::table
