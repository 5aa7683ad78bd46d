/*
 * Prints tables, index files and memory files as readable text on a stream, leaving the parsing to
 * the platform's table library. Tables go straight to its CSV export, while the other two printers
 * format values with the helpers here. Quoted text is converted from code page 437 to UTF-8, and
 * numbers show at most ten significant digits.
 */
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dump.h"
#include "platform/table/dates.h"
#include "platform/table/dbf_table.h"
#include "platform/table/index_file.h"
#include "platform/table/memory_file.h"
#include "platform/table/text_export.h"

namespace tarnix::dump {

namespace {

std::string stem_of(const std::string& path) {
  // A dot before the last slash belongs to a directory name: "a.b/T" is returned whole, "a/T.DBF"
  // becomes "a/T".
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash)
             ? path.substr(0, dot)
             : path;
}

// The memo file beside a table, in the case its extension is written.
std::string memo_path(const std::string& path) {
  const std::string stem = stem_of(path);
  // Only the last character decides: "x.dbf" gives "x.dbt" and "X.DBF" gives "X.DBT". A path
  // without an extension gets ".DBT".
  const bool lower =
      stem.size() < path.size() && std::islower(static_cast<unsigned char>(path.back()));
  return stem + (lower ? ".dbt" : ".DBT");
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : table::cp437_to_utf8_text(text)) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string key_text(std::string_view key, char type) {
  if (type != 'N') return quoted(key);
  // Numeric keys hold the eight bytes of a double, high byte first, changed so that byte order
  // equals numeric order. A set top bit means a non-negative number with just that bit flipped; a
  // clear one means a negative number with its 64 bits inverted. So BFF0000000000000 decodes to 1
  // and 400FFFFFFFFFFFFF to -1.
  std::uint64_t bits = 0;
  for (unsigned char c : key) bits = bits << 8 | c;
  bits = (bits >> 63) ? bits & ~(1ULL << 63) : ~bits;
  double value = 0;
  std::memcpy(&value, &bits, 8);
  return number_text(value);
}

}  // namespace

void dump_table(const std::string& path, std::ostream& out) {
  const table::DbfTable t(table::TableFiles{path, path, memo_path(path), memo_path(path)});
  table::write_table_csv(t, out);
}

void dump_index(const std::string& path, std::ostream& out) {
  const table::IndexFile index(path, path);
  const table::IndexHeader& h = index.header();
  out << "key expression: " << table::cp437_to_utf8_text(h.key_text) << '\n'
      << "key type: " << h.key_type << ", width: " << h.key_width << '\n'
      << "entries: " << h.entry_count << '\n'
      << "table: " << h.table_records << " records, " << h.table_size << " bytes, modified "
      << h.table_mtime_ns << " ns\n"
      << "key,recno\n";
  for (std::uint32_t i = 0; i < index.size(); ++i)
    out << key_text(index.key(i), h.key_type) << ',' << index.recno(i) << '\n';
}

void dump_memory(const std::string& path, std::ostream& out) {
  for (const auto& [name, value] : table::read_memory_file(path, path)) {
    out << name << ' ' << value.type() << ' ';
    switch (value.type()) {
      case 'C':
        out << quoted(value.as_text());
        break;
      case 'N':
        out << number_text(value.as_number());
        break;
      case 'D':
        out << table::format_yyyymmdd(value.as_date()) << " (day " << value.as_date().day << ')';
        break;
      default:
        out << (value.as_logical() ? ".T." : ".F.");
    }
    out << '\n';
  }
}

}  // namespace tarnix::dump
