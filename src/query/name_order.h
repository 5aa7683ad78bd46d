#pragma once
// Every record of the table in the order result lists are ordered by name (the folded name,
// then the record number), made once on several threads. With it, a large set of hits is put
// in order in one pass instead of a sort, and the names that begin with some text are found
// by a binary search.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "query/catalog.h"

namespace tarnix::query {

class NameOrder {
 public:
  // `likely` (every record once, or empty) is an order close to the one made, such as an
  // index's by upper-case name: the names are then only put in order where it differs.
  explicit NameOrder(const Catalog& catalog, std::span<const std::uint32_t> likely = {});

  // Record numbers, first name first (deleted records too).
  const std::vector<std::uint32_t>& records() const { return records_; }
  // Where a record stands in records().
  std::uint32_t place(std::uint32_t recno) const { return places_[recno]; }
  // The two name keys of a hit for the record at `place` (see Hit).
  std::pair<std::uint64_t, std::uint64_t> keys(std::size_t place) const { return keys_[place]; }
  // The places [first, last) of the records whose folded name begins with the first 16 bytes
  // of `folded_prefix` (all of them for "").
  std::pair<std::size_t, std::size_t> starting_with(std::string_view folded_prefix) const;

 private:
  const Catalog& catalog_;
  std::vector<std::uint32_t> records_;
  std::vector<std::uint32_t> places_;  // by record number; places_[0] is unused
  std::vector<std::pair<std::uint64_t, std::uint64_t>> keys_;  // by place
};

}  // namespace tarnix::query
