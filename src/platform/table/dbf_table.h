#pragma once
// A dBASE III table (and its memo file) mapped read-only; records are read in place.
// The file layout: docs/formats/dbf.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/mapped_file.h"
#include "platform/table/value.h"

namespace tarnix::table {

struct Field {
  std::string name;          // upper case
  std::string stored_name;   // as the file spells it
  char type = 'C';           // C, N, D, L, M (F is read as N)
  std::uint32_t offset = 0;  // from the start of the record (byte 0 is the deleted flag)
  std::uint16_t width = 0;
  std::uint8_t decimals = 0;
};

struct TableFiles {
  std::string host_path, shown_path;            // the .DBF
  std::string memo_host_path, memo_shown_path;  // the .DBT (used when a memo field exists)
};

class DbfTable {
 public:
  // Raises "open error" (EINVAL for damaged or unsupported content).
  explicit DbfTable(const TableFiles& files);
  // Parses bytes already in memory (fuzzing, tests); `memo` may be empty.
  DbfTable(std::string_view bytes, std::string_view memo, std::string shown_path = "table");

  std::uint32_t record_count() const { return record_count_; }
  const std::vector<Field>& fields() const { return fields_; }
  int field_index(std::string_view upper_name) const;  // -1 when absent
  std::uint8_t version() const { return version_; }
  std::uint32_t header_length() const { return header_length_; }
  std::uint32_t record_length() const { return record_length_; }
  bool has_memo() const { return has_memo_; }
  long long file_size() const { return static_cast<long long>(bytes_.size()); }
  long long mtime_ns() const { return file_.mtime_ns(); }
  // Raises "open error" (ESTALE) once the table or memo file was found cut short on disk.
  void check() const {
    file_.check();
    memo_file_.check();
  }

  // recno 1..record_count.
  std::string_view record(std::uint32_t recno) const {
    return bytes_.substr(header_length_ + std::size_t{recno - 1} * record_length_, record_length_);
  }
  bool deleted(std::uint32_t recno) const { return record(recno)[0] == '*'; }
  std::string_view raw(std::uint32_t recno, const Field& f) const {
    return record(recno).substr(f.offset, f.width);
  }
  // The text of a memo field (raw = the 10-byte block pointer); "" when it names no block.
  std::string_view memo_text(std::string_view pointer) const;
  Value value(std::uint32_t recno, const Field& f) const;
  // The value a field has at the end of the table (the blank record).
  static Value blank_value(const Field& f);

 private:
  void parse(const std::string& shown);
  void parse_fields(const std::string& shown);
  [[noreturn]] void memo_damaged() const;

  MappedFile file_, memo_file_;
  std::string_view bytes_, memo_;
  std::string memo_shown_;
  std::vector<Field> fields_;
  std::uint32_t record_count_ = 0, header_length_ = 0, record_length_ = 0;
  std::uint8_t version_ = 0;
  bool has_memo_ = false;
};

// Field values from stored bytes.
double parse_number(std::string_view raw);
bool parse_logical(std::string_view raw);
// Unlike text::trim_right, NULs go too: some writers fill the rest of a field with them.
std::string_view trim_right(std::string_view text);
std::string_view trim_left(std::string_view text);

}  // namespace tarnix::table
