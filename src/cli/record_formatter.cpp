/*
 * Turns the record the engine stands on into CSV or JSON text appended to the caller's string. The
 * constructor gives each field a kind and a compiled expression, and the header, CSV and JSON
 * writers all walk that one list, so their columns and keys agree in order. Values are evaluated
 * at the moment of writing, so the caller moves the engine first and appends afterwards. Text of
 * both formats is converted through one shared 256-entry table.
 */
#include "cli/record_formatter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "cli/record_values.h"
#include "platform/screen/cp437.h"

namespace tarnix::cli {
namespace {

// The UTF-8 form of every code page 437 byte, made once.
struct Utf8Byte {
  char bytes[4];
  std::uint8_t length;
};

const std::array<Utf8Byte, 256>& utf8_of_byte() {
  static const std::array<Utf8Byte, 256> table = [] {
    std::array<Utf8Byte, 256> built{};
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      // The view has an explicit length of 1 so that byte 0 is passed on too; as a C string it
      // would be empty.
      const std::string utf8 = screen::cp437_to_utf8(std::string_view(&c, 1));
      Utf8Byte& entry = built[static_cast<std::size_t>(byte)];
      entry.length = static_cast<std::uint8_t>(std::min<std::size_t>(utf8.size(), 4));
      std::copy_n(utf8.data(), entry.length, entry.bytes);
    }
    return built;
  }();
  return table;
}

// Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
// unsigned, the second test turns them away.
bool plain_ascii(char c) {
  return c >= 0x20 && static_cast<unsigned char>(c) < 0x80;
}

// Appends `cp437` as UTF-8, with double quotes written twice when `double_quotes` (CSV).
void append_converted(std::string& out, std::string_view cp437, bool double_quotes) {
  const auto& table = utf8_of_byte();
  // Bytes that need no change are gathered from run up to i and appended in one piece. With
  // double_quotes, ab"c appends ab at i = 2, then two quotes, sets run to 3, and the append after
  // the loop adds c.
  std::size_t run = 0;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const char c = cp437[i];
    const bool quote = double_quotes && c == '"';
    if (plain_ascii(c) && !quote) continue;
    out.append(cp437.data() + run, i - run);
    if (quote) {
      out += "\"\"";
      run = i + 1;
      continue;
    }
    const Utf8Byte& mapped = table[static_cast<unsigned char>(c)];
    out.append(mapped.bytes, mapped.length);
    run = i + 1;
  }
  out.append(cp437.data() + run, cp437.size() - run);
}

std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

void append_number(std::string& out, double number, int decimals) {
  // Room for any finite double in fixed form with the 255 decimals a field can ask for.
  char buffer[640];
  // to_chars ignores the locale, so the decimal point is a dot everywhere. The longest case is a
  // sign, 309 digits, a point and 255 decimals: 566 characters of the 640.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) return out.push_back('0');
  out.append(buffer, result.ptr);
}

bool needs_csv_quotes(std::string_view cp437) {
  for (const char c : cp437) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// Quotes inside are doubled only when the whole value is quoted: a,"b" becomes "a,""b""".
void append_csv_text(std::string& out, std::string_view cp437) {
  if (!needs_csv_quotes(cp437)) return append_converted(out, cp437, false);
  out += '"';
  append_converted(out, cp437, true);
  out += '"';
}

}  // namespace

// JSON escapes a quote with a backslash where CSV doubles it, so this has its own loop: C:\GAMES
// comes out as "C:\\GAMES".
void append_json_text(std::string& out, std::string_view cp437) {
  const auto& table = utf8_of_byte();
  out += '"';
  for (const char c : cp437) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        const Utf8Byte& mapped = table[static_cast<unsigned char>(c)];
        out.append(mapped.bytes, mapped.length);
      }
    }
  }
  out += '"';
}

void append_utf8(std::string& out, std::string_view cp437) {
  append_converted(out, cp437, false);
}

RecordFormatter::RecordFormatter(table::Engine& engine, bool with_deleted) {
  bool has_deleted_field = false;
  for (const table::FieldInfo& info : engine.fields()) {
    // Types other than N, D and L are all handled as text.
    const Kind kind = info.type == 'N'   ? Kind::Number
                      : info.type == 'D' ? Kind::Date
                      : info.type == 'L' ? Kind::Logical
                                         : Kind::Text;
    fields_.push_back({info.name, kind, info.decimals, engine.compile(info.name)});
    has_deleted_field = has_deleted_field || info.name == "DELETED";
  }
  // A second DELETED would give a JSON object two equal keys, so the table's own field wins.
  if (with_deleted && !has_deleted_field) {
    fields_.push_back({"DELETED", Kind::Logical, 0, engine.compile("DELETED()")});
  }
}

void RecordFormatter::append_csv_header(std::string& out) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out += ',';
    append_csv_text(out, fields_[i].name);
  }
  out += "\r\n";
}

void RecordFormatter::append_value(std::string& out, const Field& field, bool json) const {
  const table::Value value = field.value.evaluate();
  switch (field.kind) {
    case Kind::Number:
      return append_number(out, value.as_number(), field.decimals);
    case Kind::Logical:
      out += value.as_logical() ? "true" : "false";
      return;
    case Kind::Date: {
      const std::string date = iso_date(value.as_date());
      // An empty date leaves the CSV cell empty, but JSON needs a value after the colon, hence
      // null.
      if (!json) return void(out += date);
      out += date.empty() ? std::string("null") : "\"" + date + "\"";
      return;
    }
    case Kind::Text: {
      const std::string_view text = without_trailing_blanks(value.as_text());
      return json ? append_json_text(out, text) : append_csv_text(out, text);
    }
  }
}

void RecordFormatter::append_csv(std::string& out) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out += ',';
    append_value(out, fields_[i], false);
  }
  out += "\r\n";
}

void RecordFormatter::append_json(std::string& out) const {
  out += '{';
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out += ',';
    append_json_text(out, fields_[i].name);
    out += ':';
    append_value(out, fields_[i], true);
  }
  out += '}';
}

}  // namespace tarnix::cli
