/*
 * Writes a table as CSV by walking its records in number order and passing each field through two
 * steps. csv_value first picks the meaningful part of the stored bytes according to the field
 * type, then quoted converts that part to UTF-8 and wraps it in quotes. Headings take the same
 * quoting step. Deleted records are written too, marked in the second column.
 */
#include "platform/table/text_export.h"

#include <array>
#include <map>

namespace tarnix::table {

namespace {

constexpr std::array<char16_t, 128> cp437_high = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Covers code points up to 0xFFFF, which is enough for the char16_t table: U+00C7 becomes C3 87
// and U+2588 becomes E2 96 88.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string quoted(std::string_view bytes) {
  std::string out = "\"";
  // Looking for quotes after the conversion is sound because the bytes of a multi-byte UTF-8
  // character are all 0x80 or above. A quote inside the value is doubled, so a"b comes out as
  // "a""b".
  for (char c : cp437_to_utf8_text(bytes)) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string_view csv_value(const DbfTable& t, std::uint32_t recno, const Field& f) {
  const std::string_view raw = t.raw(recno, f);
  switch (f.type) {
    case 'C':
      return trim_right(raw);
    case 'N': {
      // Only blanks are removed here, and a field of nothing but blanks ends up empty.
      std::string_view s = raw;
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      return trim_left(s);
    }
    case 'D':
      return raw.find_first_not_of(' ') == std::string_view::npos ? std::string_view() : raw;
    case 'L':
      return raw == " " ? std::string_view() : raw;
    case 'M':
      return t.memo_text(raw);
    default:
      return raw;
  }
}

}  // namespace

std::string cp437_to_utf8_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // char may be signed, so the cast keeps the table index in range: byte 0x80 reads entry 0 and
    // 0xFF reads entry 127.
    const auto b = static_cast<unsigned char>(c);
    append_utf8(out, b < 0x80 ? b : cp437_high[b - 0x80u]);
  }
  return out;
}

void write_table_csv(const DbfTable& table, std::ostream& out) {
  std::map<std::string, int> seen;
  out << "\"_recno\",\"_deleted\"";
  for (const Field& f : table.fields()) {
    // The count is per stored name, so fields A, B, A give the headings A, B and A#2.
    const int n = ++seen[f.stored_name];
    out << ',' << quoted(n == 1 ? f.stored_name : f.stored_name + "#" + std::to_string(n));
  }
  out << '\n';
  for (std::uint32_t r = 1; r <= table.record_count(); ++r) {
    out << quoted(std::to_string(r)) << ',' << quoted(table.deleted(r) ? "*" : "");
    for (const Field& f : table.fields()) out << ',' << quoted(csv_value(table, r, f));
    out << '\n';
  }
}

}  // namespace tarnix::table
