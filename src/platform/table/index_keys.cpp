/*
 * Turns typed values into key bytes whose order, compared as unsigned bytes, is the order of the
 * values. key_width_for takes a width from a value, encode_key fills a buffer through one branch
 * per type, and seek_key wraps a Value in a Slot to reuse encode_key, except for text.
 */
#include "platform/table/index_keys.h"

#include <cstring>

#include "platform/table/dates.h"

namespace tarnix::table {

namespace {

void encode_number(double value, char* out) {
  if (value == 0) value = 0;  // one key for +0 and -0
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  // Setting the sign bit lifts positives above negatives, and inverting a negative reverses the
  // order of its magnitudes: 1.0 (3FF0...) becomes BFF0..., -1.0 (BFF0...) becomes 400F..., -2.0
  // (C000...) becomes 3FFF....
  bits = (bits >> 63) ? ~bits : bits | (1ULL << 63);
  // High byte first, so that comparing bytes compares the numbers.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(bits >> (56 - 8 * i));
}

// YYYYMMDD, or eight blanks for the empty date.
void encode_date(Date date, char* out) {
  if (date.empty()) {
    // A blank is below '0', so empty dates sort before all others.
    std::memset(out, ' ', 8);
    return;
  }
  const YearMonthDay d = ymd(date);
  const int parts[] = {d.year / 100, d.year % 100, d.month, d.day};
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
    out[2 * i + 1] = static_cast<char>('0' + parts[i] % 10);
  }
}

}  // namespace

std::uint16_t key_width_for(const detail::Slot& value) {
  switch (value.type) {
    case 'C':
      return static_cast<std::uint16_t>(std::min<std::size_t>(value.text.size(), 255));
    case 'L':
      return 1;
    default:
      return 8;
  }
}

void encode_key(const detail::Slot& value, char type, std::uint16_t width, char* out) {
  if (value.type != type) detail::type_mismatch();
  switch (type) {
    case 'C': {
      const std::size_t n = std::min<std::size_t>(value.text.size(), width);
      std::memcpy(out, value.text.data(), n);
      std::memset(out + n, ' ', width - n);
      return;
    }
    case 'N':
      return encode_number(value.number, out);
    case 'D':
      return encode_date(Date{value.date}, out);
    default:
      out[0] = value.logical ? 'T' : 'F';
  }
}

std::string seek_key(const Value& value, char type, std::uint16_t width) {
  if (value.type() != type) detail::type_mismatch();
  // Left unpadded and uncut: padding would stop it matching as a prefix.
  if (type == 'C') return value.as_text();
  detail::Slot slot;
  slot.type = type;
  if (type == 'N') slot.number = value.as_number();
  if (type == 'D') slot.date = value.as_date().day;
  if (type == 'L') slot.logical = value.as_logical();
  // The width must be at least 8 for N and D, which write eight bytes whatever it says.
  std::string key(width, '\0');
  encode_key(slot, type, width, key.data());
  return key;
}

}  // namespace tarnix::table
