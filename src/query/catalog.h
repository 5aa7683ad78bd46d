#pragma once
// The product table as the query language reads it: its own read-only mapping of the table
// and memo files, and the fields a query looks at, found once by name.
#include <cstdint>
#include <string_view>

#include "platform/table/dbf_table.h"

namespace tarnix::query {

// Text fields in the order a match ranks them: name, vendor, the other short fields, and the
// two memo fields (description and additional information).
enum class Column {
  Name,
  Vendor,
  Type,
  File,
  Docfile,
  Address1,
  Address2,
  Address3,
  Country,
  Phones,
  Price,
  Description,
  Advert,
};
inline constexpr int kColumns = 13;
inline constexpr int kShortColumns = 11;  // all but the memos

class Catalog {
 public:
  // Raises "open error" through RuntimeError as the table engine does.
  explicit Catalog(const table::TableFiles& files);
  // A table already in memory (tests, fuzzing).
  Catalog(std::string_view dbf, std::string_view dbt);

  std::uint32_t size() const { return table_.record_count(); }
  bool deleted(std::uint32_t recno) const { return table_.deleted(recno); }
  // The field's text without trailing blanks ("" when the table has no such field); memos
  // may raise RuntimeError for a damaged memo file.
  std::string_view text(std::uint32_t recno, Column column) const;
  int year(std::uint32_t recno) const;  // 0 for a blank release date
  int disk(std::uint32_t recno) const;
  const table::DbfTable& table() const { return table_; }

 private:
  void find_fields();

  table::DbfTable table_;
  const table::Field* fields_[kColumns] = {};
  const table::Field* reldate_ = nullptr;
  const table::Field* disknum_ = nullptr;
};

}  // namespace tarnix::query
