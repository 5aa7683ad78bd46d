#pragma once
// The index by upper-case name (NAME.NTX) as a start for the names in order: its record
// numbers, read on several threads, are an order close to the folded one, which the names in
// order then only mend where accents put a name elsewhere. When the index was built from the
// table as it is now, its keys stand for the names, so the names need not be read from the
// table at all.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/dbf_table.h"
#include "platform/table/index_file.h"

namespace tarnix::query {

class NameIndex {
 public:
  // Opens the index at `host_path` (may be empty) of `table`, whose field `name` it is to be
  // keyed on; a missing or damaged index, or one of other records, gives no order.
  NameIndex(const std::string& host_path, const table::DbfTable& table, const table::Field* name);

  // Every record of the table exactly once, in the index's order; empty when there is none.
  const std::vector<std::uint32_t>& records() const { return records_; }
  // True when key(place) is the name of records()[place] in upper case as the table holds it
  // now: the index is keyed on the name alone, as wide as the field, and its fingerprint
  // (record count, size and time of the table) is the table's.
  bool keys_are_names() const { return keys_are_names_; }
  std::string_view key(std::uint32_t place) const { return index_->key(place); }

 private:
  std::unique_ptr<table::IndexFile> index_;
  std::vector<std::uint32_t> records_;
  bool keys_are_names_ = false;
};

}  // namespace tarnix::query
