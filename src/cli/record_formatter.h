#pragma once
// Writes the current record of the selected work area as a CSV record or a JSON object, in
// UTF-8, straight into an output buffer: the field list is read once, and no text is built
// per field, so a table of a million products exports in a few seconds.
#include <string>
#include <vector>

#include "platform/table/engine.h"

namespace tarnix::cli {

class RecordFormatter {
 public:
  // `with_deleted` adds a last column DELETED (true for a record marked deleted), unless the
  // table has a field of that name.
  explicit RecordFormatter(table::Engine& engine, bool with_deleted = false);

  // The field names as an RFC 4180 header record (CR LF at the end).
  void append_csv_header(std::string& out) const;
  // Character and memo fields without trailing blanks, numbers without padding, dates in ISO
  // form ("" when empty), logicals true or false; quoted where RFC 4180 asks for it.
  void append_csv(std::string& out) const;
  // The same values as one JSON object; numbers as numbers, empty dates as null. No line end.
  void append_json(std::string& out) const;

 private:
  enum class Kind { Text, Number, Date, Logical };
  struct Field {
    std::string name;
    Kind kind;
    int decimals;
    table::Expression value;  // the field, bound once
  };
  void append_value(std::string& out, const Field& field, bool json) const;

  std::vector<Field> fields_;
};

// Appends code page 437 text as UTF-8 (CR, LF and tab kept as themselves).
void append_utf8(std::string& out, std::string_view cp437);
// Appends code page 437 text as a quoted JSON string in UTF-8.
void append_json_text(std::string& out, std::string_view cp437);

}  // namespace tarnix::cli
