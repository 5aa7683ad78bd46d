#pragma once
// The product table as the query language reads it: its own read-only mapping of the table
// and memo files, and the fields a query looks at, found once by name.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/table/dbf_table.h"

namespace tarnix::query {

class NameOrder;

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
  // Raises "open error" through RuntimeError as the table engine does. `name_index` (may be
  // empty) is the index by upper-case name, whose order the names in order start from.
  explicit Catalog(const table::TableFiles& files, std::string name_index = {});
  // A table already in memory (tests, fuzzing).
  Catalog(std::string_view dbf, std::string_view dbt);
  ~Catalog();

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
  // For each byte of a record, 1 when it belongs to a short text field that queries read.
  const std::vector<std::uint8_t>& short_text_bytes() const { return short_text_bytes_; }
  std::string_view memo_bytes() const { return memo_; }
  static constexpr std::size_t kMemoBlock = 512;
  // For every block of the memo file, the record whose memo starts last at or before it (0
  // before the first); made on first use.
  const std::vector<std::uint32_t>& memo_owners() const;
  // Every record in the order result lists are ordered by name; made on first use.
  const NameOrder& name_order() const;
  // The names in order when they are made, or made now when no other thread is making them;
  // null while another thread is (a query then orders its hits without them).
  const NameOrder* name_order_unless_being_made() const;

 private:
  void find_fields();
  std::string_view date(std::uint32_t recno, const table::Field* field) const;

  table::DbfTable table_;
  std::string name_index_;
  table::MappedFile memo_file_;
  std::string_view memo_;
  std::vector<std::uint8_t> short_text_bytes_;
  mutable std::once_flag memo_owners_made_;
  mutable std::vector<std::uint32_t> memo_owners_;
  mutable std::once_flag name_order_made_;
  mutable std::unique_ptr<NameOrder> name_order_;
  mutable std::atomic<bool> name_order_started_{false};
  mutable std::atomic<const NameOrder*> name_order_ready_{nullptr};
  const table::Field* adddate_ = nullptr;
  const table::Field* fields_[kColumns] = {};
  const table::Field* reldate_ = nullptr;
  const table::Field* disknum_ = nullptr;
};

}  // namespace tarnix::query
