/*
 * Converts named values to and from the bytes of a memory file. encode_memory_file joins one
 * header and value per variable and ends with 0x1A; decode_memory_file walks the same layout,
 * shrinking its view of the bytes as it goes. Whatever does not fit the layout ends in damaged(),
 * so a caller gets the full list or an exception. read_memory_file adds the file access and a size
 * limit.
 */
#include "platform/table/memory_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/runtime_error.h"
#include "platform/table/mapped_file.h"

namespace tarnix::table {

namespace {

constexpr std::size_t header_size = 32;
constexpr std::size_t name_size = 11;
constexpr std::size_t file_limit = 16 << 20;
// A memory file holds at most as many variables as the store of the platform whose layout it
// has (256). A file with more is none of ours, and restoring hundreds of thousands of names
// one by one would take minutes.
constexpr std::size_t variable_limit = 256;

std::string double_bytes(double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

double read_double(std::string_view bytes) {
  double value = 0;
  std::memcpy(&value, bytes.data(), 8);
  return value;
}

// Finds the fewest decimals, up to 9, at which the scaled value is whole within a small relative
// tolerance. For 2.5 the first try compares 2.5 with 3 and fails; the second compares 25 with 25
// and returns 1.
int decimals_of(double value) {
  for (int decimals = 0; decimals < 9; ++decimals) {
    const double scaled = value * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, std::fabs(scaled)))
      return decimals;
  }
  return 9;
}

std::string header(const std::string& name, char type, unsigned width, unsigned decimals) {
  std::string h(header_size, '\0');
  // Copies at most 10 of the 11 name bytes, so a NUL always follows the name, as valid_name
  // demands.
  std::memcpy(h.data(), name.data(), std::min(name.size(), name_size - 1));
  h[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
  h[16] = static_cast<char>(width & 0xFF);
  h[17] = static_cast<char>(decimals & 0xFF);
  return h;
}

std::string encode_one(const std::string& name, const Value& value) {
  switch (value.type()) {
    case 'C': {
      const std::string& text = value.as_text();
      // The length includes the closing NUL and must fit in two bytes, so text is cut to 65534
      // characters.
      const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFE) + 1;
      // The two size bytes hold the length, low byte first: 300 characters give 301, stored as 45
      // and 1 (45 + 256).
      return header(name, 'C', length & 0xFF, length >> 8) + text.substr(0, length - 1) +
             std::string(1, '\0');
    }
    case 'N': {
      const int decimals = decimals_of(value.as_number());
      // The width and decimals are not read back by decode_value; the eight bytes alone carry the
      // number. 2.5 is given width 12 and 1 decimal.
      return header(name, 'N', decimals ? 11 + decimals : 10, decimals) +
             double_bytes(value.as_number());
    }
    case 'D':
      return header(name, 'D', 8, 0) + double_bytes(value.as_date().day);
    default:
      return header(name, 'L', 1, 0) + std::string(1, value.as_logical() ? '\1' : '\0');
  }
}

[[noreturn]] void damaged(const std::string& shown_path) {
  throw RuntimeError(ErrorKind::Open, "open error", "RESTORE", shown_path, EINVAL);
}

bool valid_name(std::string_view raw) {
  const auto end = raw.find('\0');
  // Refuses an empty name and one without a NUL in its 11 bytes. The search for the name's end in
  // decode_memory_file relies on this.
  if (end == 0 || end == std::string_view::npos) return false;
  for (char c : raw.substr(0, end))
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The value after one header; advances `rest` past it.
Value decode_value(std::string_view h, std::string_view& rest, const std::string& shown) {
  const auto type = static_cast<unsigned char>(h[11]);
  const auto lo = static_cast<unsigned char>(h[16]), hi = static_cast<unsigned char>(h[17]);
  auto take = [&](std::size_t n) {
    if (rest.size() < n) damaged(shown);
    const auto part = rest.substr(0, n);
    rest.remove_prefix(n);
    return part;
  };
  switch (type) {
    case 'C' | 0x80: {
      const std::size_t length = lo | (std::size_t{hi} << 8);
      const auto bytes = take(length);
      // The zero test must come first, as back() on an empty view is undefined.
      if (length == 0 || bytes.back() != '\0') damaged(shown);
      return Value::text(std::string(bytes.substr(0, length - 1)));
    }
    case 'N' | 0x80:
      return Value::number(read_double(take(8)));
    case 'D' | 0x80: {
      const double day = read_double(take(8));
      // Written as a negation so that NaN, which fails both comparisons, is refused too; the bound
      // also keeps the cast within 32 bits.
      if (!(day >= 0 && day < 1e8)) damaged(shown);
      return Value::date(Date{static_cast<std::int32_t>(day)});
    }
    case 'L' | 0x80:
      return Value::logical(take(1)[0] != '\0');
    default:
      damaged(shown);
  }
}

}  // namespace

std::string encode_memory_file(const std::vector<NamedValue>& variables) {
  std::string bytes;
  for (const auto& [name, value] : variables) bytes += encode_one(name, value);
  bytes += '\x1A';
  return bytes;
}

std::vector<NamedValue> decode_memory_file(std::string_view bytes, const std::string& shown) {
  std::vector<NamedValue> result;
  // The end mark is looked for just where a header would start, so 0x1A inside a value does no
  // harm. Data that stops after a complete value without the mark is accepted.
  while (!bytes.empty() && bytes.front() != '\x1A') {
    // A rest shorter than a header, or a 257th variable, counts as damage.
    if (bytes.size() < header_size || result.size() == variable_limit) damaged(shown);
    const auto h = bytes.substr(0, header_size);
    bytes.remove_prefix(header_size);
    if (!valid_name(h.substr(0, name_size))) damaged(shown);
    std::string name(h.substr(0, h.find('\0')));
    Value value = decode_value(h, bytes, shown);
    result.emplace_back(std::move(name), std::move(value));
  }
  return result;
}

std::vector<NamedValue> read_memory_file(const std::string& host_path,
                                         const std::string& shown_path) {
  return decode_memory_file(read_whole_file(host_path, shown_path, "RESTORE", file_limit),
                            shown_path);
}

}  // namespace tarnix::table
