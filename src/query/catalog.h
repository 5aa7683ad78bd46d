#pragma once
// The product table as the query language reads it: its own read-only mapping of the table
// and memo files, and the fields a query looks at, found once by name.
#include <cstdint>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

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
  // A short field as stored, blanks included ("" when the table has no such field).
  std::string_view stored(std::uint32_t recno, Column column) const;
  int year(std::uint32_t recno) const;  // 0 for a blank release date
  int disk(std::uint32_t recno) const;  // -1 when blank or out of range
  // The dates as stored ("YYYYMMDD", blanks when empty).
  std::string_view reldate(std::uint32_t recno) const;
  std::string_view adddate(std::uint32_t recno) const;
  const table::DbfTable& table() const { return table_; }

  // For scans of the whole files: every record's bytes end to end, and the memo file.
  std::string_view record_bytes() const;
  std::size_t record_length() const;
  std::string_view memo_bytes() const { return memo_; }
  static constexpr std::size_t kMemoBlock = 512;
  // The first block of the record's memos (0: none), and where one memo lies in the memo
  // file (offset and length; 0, 0 when it has none).
  std::uint32_t first_memo_block(std::uint32_t recno) const;
  std::pair<std::size_t, std::size_t> memo_extent(std::uint32_t recno, Column column) const;
  // (first block, record number) of every memo of the searched memo fields, by block; made
  // on first use.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& memo_starts() const;

 private:
  void find_fields();
  std::string_view date(std::uint32_t recno, const table::Field* field) const;

  table::DbfTable table_;
  table::MappedFile memo_file_;
  std::string_view memo_;
  mutable std::once_flag memo_starts_made_;
  mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> memo_starts_;
  const table::Field* adddate_ = nullptr;
  const table::Field* fields_[kColumns] = {};
  const table::Field* reldate_ = nullptr;
  const table::Field* disknum_ = nullptr;
};

}  // namespace tarnix::query
