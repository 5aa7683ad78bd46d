#pragma once
// Tables as UTF-8 CSV: "_recno", "_deleted" ("*" or ""), then every field in file order (a
// repeated name gets "#2", "#3", ...), every value quoted, LF between rows. Values: text
// without trailing blanks and NULs, numbers as stored without blanks, dates as stored (""
// when blank), logicals as stored ("" when blank), memo text in full.
#include <ostream>
#include <string>
#include <string_view>

#include "platform/table/dbf_table.h"

namespace tarnix::table {

// Code page 437 bytes as UTF-8 (bytes below 0x80 stay as they are).
std::string cp437_to_utf8_text(std::string_view bytes);

void write_table_csv(const DbfTable& table, std::ostream& out);

}  // namespace tarnix::table
