#pragma once
// Every record of the table in the order result lists are ordered by name (the folded name,
// then the record number), made once on several threads. With it, a large set of hits is put
// in order in one pass instead of a sort, and the names that begin with some text are found
// by a binary search.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "query/catalog.h"

namespace tarnix::query {

class NameIndex;

class NameOrder {
 public:
  // With `index` (the index by upper-case name), its order is the start: the names are then
  // only put in order where it differs.
  explicit NameOrder(const Catalog& catalog, const NameIndex* index = nullptr);

  // Record numbers, first name first (deleted records too).
  const std::vector<std::uint32_t>& records() const { return records_; }
  // Where a record stands in records().
  std::uint32_t place(std::uint32_t recno) const { return places_[recno]; }
  // The two name keys of a hit for the record at `place` (see Hit).
  std::pair<std::uint64_t, std::uint64_t> keys(std::size_t place) const {
    return {keys_[place].first, keys_[place].second};
  }
  // The places [first, last) of the records whose folded name begins with the first 16 bytes
  // of `folded_prefix` (all of them for "").
  std::pair<std::size_t, std::size_t> starting_with(std::string_view folded_prefix) const;

 private:
  const Catalog& catalog_;
  std::vector<std::uint32_t> records_;
  std::vector<std::uint32_t> places_;  // by record number; places_[0] is unused
  // Left unset when made, so that the threads that fill them share the first touch of the pages.
  struct Keys {
    Keys() {}  // NOLINT: set by the constructor on several threads
    std::uint64_t first, second;
  };
  std::vector<Keys> keys_;  // by place
};

}  // namespace tarnix::query
