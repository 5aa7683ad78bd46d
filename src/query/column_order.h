#pragma once
// Orders a list of hits by one of the list's columns instead of by how well they match.
// Text columns compare their whole folded text; ties go by name (then record number) in
// either direction, and products with no year, disk or date stand last in either direction.
#include <vector>

#include "query/catalog.h"
#include "query/matcher.h"

namespace tarnix::query {

enum class SortBy { Relevance, Name, Vendor, Type, Year, Disk, RecentlyAdded };

// Relevance keeps the order the search gave (reversed when descending). RecentlyAdded puts
// the newest first unless descending.
void order_by_column(const Catalog& catalog, std::vector<Hit>& hits, SortBy sort, bool descending);

}  // namespace tarnix::query
