#pragma once
// Writes new dBASE III tables: a .DBF file and, when the table has memo fields, its .DBT memo file.
//
// Two ways to use it:
//   - small tables (test fixtures): define fields, add records, then write(base_path);
//   - large tables (benchmarks): define fields, open(base_path), add records (each goes straight
//     to the files through a large buffer), close(). Memory stays flat whatever the record count.
//
//   TableWriter w;
//   w.add_field("NAME", 'C', 30);
//   w.add_field("PRICE", 'N', 8, 2);
//   w.add_field("RELDATE", 'D');
//   w.add_field("DESCRIPTIO", 'M');
//   w.add_record({"Foo", "12.50", "19930115", "A long text"});
//   w.add_named({{"NAME", "Bar"}});        // fields not named are blank
//   w.mark_deleted(0);
//   w.write("/dir/TARNIX");                // -> /dir/TARNIX.DBF and /dir/TARNIX.DBT
//
// Values are given in their stored form: C text (blank-padded to the width; longer text is an
// error), N digits as text (right-aligned; TableWriter::number formats a double), D "YYYYMMDD" or
// "" (blank date), L one of "TtFfYyNn?" or "" (blank), M the memo text ("" = no memo block).
// The file layout: docs/formats/new-tables.md.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnix::table {

struct FieldSpec {
  std::string name;  // at most 10 characters, stored upper case
  char type = 'C';   // C, N, D, L or M
  int length = 0;    // C 1..254, N 1..19; D 8, L 1, M 10 (fixed)
  int decimals = 0;  // N only
};

struct UpdateDate {
  int year = 0;  // 0 = today's date when written
  int month = 1;
  int day = 1;
};

class TableWriter {
 public:
  TableWriter();
  ~TableWriter();
  TableWriter(TableWriter&&) noexcept;
  TableWriter& operator=(TableWriter&&) noexcept;

  // Fields. Length is taken for C and N (and decimals for N); D, L and M have fixed lengths.
  // Throws std::invalid_argument for a bad name, type, length, or after records were added.
  void add_field(std::string_view name, char type, int length = 0, int decimals = 0);
  void add_fields(std::span<const FieldSpec> fields);
  const std::vector<FieldSpec>& fields() const;
  int field_index(std::string_view name) const;  // -1 when there is none (case-insensitive)
  int record_length() const;                     // deleted flag included
  int header_length() const;

  // The "date of last update" of the header (default: today).
  void set_update_date(UpdateDate date);

  // Records: one value per field, in field order. Throws std::invalid_argument on a count
  // mismatch or a value that does not fit its field.
  void add_record(std::initializer_list<std::string_view> values, bool deleted = false);
  void add_record(std::span<const std::string_view> values, bool deleted = false);
  void add_record(const std::vector<std::string>& values, bool deleted = false);
  // Named values (case-insensitive); fields not named are written blank.
  void add_named(std::initializer_list<std::pair<std::string_view, std::string_view>> values,
                 bool deleted = false);
  // Marks a record (from 0) deleted. Only before write()/in memory mode.
  void mark_deleted(std::size_t record, bool deleted = true);
  std::size_t record_count() const;

  // Memory mode: writes base_path + ".DBF" (and ".DBT" when there are memo fields).
  void write(const std::string& base_path);

  // Streaming mode: open() creates the files; add_record() writes through; close() finishes the
  // header, the end marker and the memo header. The destructor closes an open writer.
  void open(const std::string& base_path);
  void close();

  // Helpers for the stored forms.
  static std::string number(double value, int decimals = 0);  // "12.50" for (12.5, 2)
  static std::string date(int year, int month, int day);      // "19930115"

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tarnix::table
