#pragma once
// The stored bytes of field definitions and values in a dBASE III record.
// The file layout: docs/formats/new-tables.md.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/table_writer.h"

namespace tarnix::table {

// Checks a field definition and returns it with an upper-case name and the fixed lengths of
// D (8), L (1) and M (10). Throws std::invalid_argument.
FieldSpec make_field(std::string_view name, char type, int length, int decimals);

// Appends the stored form of a C, N, D or L value (blank-padded or right-aligned to the field's
// width). Throws std::invalid_argument when the value does not fit the field.
void append_value(std::string& record, const FieldSpec& field, std::string_view value);

// Appends a memo field's block number, right-aligned in 10 characters (0 = blank field).
void append_memo_block(std::string& record, std::uint32_t block);

}  // namespace tarnix::table
