#pragma once
// The product lines of the files-by-type report, made on every core: the records, in the
// order the TEMP index gives them, are cut into chunks whose lines are built from the table's
// own bytes side by side, then written in order, a few chunks at a time so memory stays small.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/table/dbf_table.h"

namespace tarnix::operations {

class ReportFile;

// Writes the group headings and product lines of `order` (record numbers of `table`) into
// `file`, as the sequential walk writes them: a product is a record with a library file name,
// a group begins where the type changes. `on_group` (may be empty) is called in order as each
// group begins. Returns the number of product lines. Needs type_lines_readable(table).
std::size_t write_type_lines(const table::DbfTable& table, const std::vector<std::uint32_t>& order,
                             ReportFile& file,
                             const std::function<void(std::string_view type)>& on_group);

// True when `table` has every field write_type_lines() reads.
bool type_lines_readable(const table::DbfTable& table);

}  // namespace tarnix::operations
