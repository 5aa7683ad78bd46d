#pragma once
// The rows of `tarnix search` straight from the table's record bytes: the columns' fields are
// found once, and each row is built in one reused buffer, in code page 437, padded to the
// columns' widths, the same text a row read through the engine gives.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/dbf_table.h"

namespace tarnix::cli {

class SearchRows {
 public:
  // `fields` names the columns' fields in order and `widths` their widths.
  SearchRows(const table::DbfTable& table, const std::vector<std::string_view>& fields,
             const std::vector<std::size_t>& widths);

  // The row of `recno` without trailing blanks, in code page 437; valid until the next call.
  std::string_view row(std::uint32_t recno);

 private:
  void append_value(std::uint32_t recno, const table::Field& field);

  const table::DbfTable& table_;
  std::vector<const table::Field*> fields_;  // nullptr for a field the table lacks
  std::vector<std::size_t> widths_;
  std::string line_;
};

}  // namespace tarnix::cli
