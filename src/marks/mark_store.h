#pragma once
// Which folder of the user's data directory keeps the marks of an edition (favourites, last
// queries): "edition-KEY" for the edition's lasting key (marks/edition_key.h). On first use,
// what an earlier store holds is copied in, nothing being removed from it:
//   - the store the program kept before editions had keys, named from the product table's
//     size, time and record count: one with the same size and record count, the time ignored
//     (a touch or a copy without dates changes only the time), carried over once only;
//   - else the keyed store whose edition shared the most library file names (a corrected or
//     moved edition), which the notice names once.
// Each store lists its edition's library file names in "products" for that comparison.
// The file layout: docs/formats/marks.md.
#include <filesystem>
#include <string>
#include <vector>

#include "query/catalog.h"

namespace tarnix::marks {

struct MarkStore {
  std::filesystem::path folder;  // empty when there is no data directory or no table
  std::string notice;            // what was carried over from where, or ""
};

// The library file names of the catalog's products, as marks are keyed (records without one
// left out).
std::vector<std::string> library_names(const query::Catalog& catalog);

// The store of the edition whose product table is `table` and library file names `names`,
// in the data directory `data` (made when missing).
MarkStore pick_mark_store(const std::filesystem::path& data, const std::filesystem::path& table,
                          const std::vector<std::string>& names);

}  // namespace tarnix::marks
