#pragma once
// Key bytes that sort like the values they stand for: text as stored (blank-padded),
// numbers as 8 bytes in sortable order, dates as YYYYMMDD, logicals as T or F.
#include <cstdint>
#include <string>

#include "platform/table/expression_nodes.h"
#include "platform/table/value.h"

namespace tarnix::table {

// Writes exactly `width` bytes to `out` (the key of a value of the index's type).
void encode_key(const detail::Slot& value, char type, std::uint16_t width, char* out);
// The bytes a seek looks for: text as given (a prefix), other types in full.
std::string seek_key(const Value& value, char type, std::uint16_t width);
// The key width a first value gives an index (0 for an empty text).
std::uint16_t key_width_for(const detail::Slot& value);

}  // namespace tarnix::table
