/*
 * Builds a text row from a record's raw bytes by appending each column's value to one line and
 * then padding or cutting it to the column's width. The constructor looks the fields up once, and
 * row then goes through them for each record number. The returned view points into the shared
 * line, so a caller must use or copy it before asking for the next row.
 */
#include "cli/search_rows.h"

#include <charconv>
#include <system_error>

#include "cli/record_values.h"

namespace tarnix::cli {

SearchRows::SearchRows(const table::DbfTable& table, const std::vector<std::string_view>& fields,
                       const std::vector<std::size_t>& widths)
    : table_(table), widths_(widths) {
  for (const std::string_view name : fields) {
    const int at = table.field_index(name);
    // These pointers lead into the table's own field list, so the table must outlive this object.
    fields_.push_back(at < 0 ? nullptr : &table.fields()[static_cast<std::size_t>(at)]);
  }
}

void SearchRows::append_value(std::uint32_t recno, const table::Field& field) {
  switch (field.type) {
    case 'N': {
      // Room for any finite number in fixed form with the 255 decimals a field can ask for.
      char buffer[640];
      const double number = table::parse_number(table_.raw(recno, field));
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, number,
                                        std::chars_format::fixed, field.decimals);
      // A number that cannot be converted adds nothing, which leaves its column blank.
      if (result.ec == std::errc{}) line_.append(buffer, result.ptr);
      return;
    }
    case 'D':
      line_ += iso_date(table_.value(recno, field).as_date());
      return;
    case 'L':
      line_ += table_.value(recno, field).as_logical() ? "true" : "false";
      return;
    case 'M':
      return;  // no column shows a memo
    default: {
      std::string_view raw = table_.raw(recno, field);
      while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.remove_suffix(1);
      line_ += raw;
    }
  }
}

std::string_view SearchRows::row(std::uint32_t recno) {
  line_.clear();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::size_t start = line_.size();
    if (fields_[i] != nullptr) append_value(recno, *fields_[i]);
    // Counting from `start` keeps the columns aligned: a column of width 4 that starts at 12 ends
    // at 16, whatever its value's length.
    line_.resize(start + widths_[i], ' ');  // padded, or cut to the column as text::pad does
    line_ += "  ";
  }
  while (!line_.empty() && line_.back() == ' ') line_.pop_back();
  return line_;
}

}  // namespace tarnix::cli
