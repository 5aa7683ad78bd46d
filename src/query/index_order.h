#pragma once
// The record numbers of an index file in its order, read on several threads: a likely order of
// the names that the sort of the names then only has to mend where it differs.
#include <cstdint>
#include <string>
#include <vector>

namespace tarnix::query {

// Every record of a table of `records` records exactly once, in the order of the index file at
// `host_path`; empty when the file is missing, damaged or holds other records.
std::vector<std::uint32_t> records_in_index_order(const std::string& host_path,
                                                  std::uint32_t records);

}  // namespace tarnix::query
