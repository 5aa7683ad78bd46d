#pragma once
// The header bytes of a dBASE III table (.DBF) and of its memo file (.DBT).
// The file layout: docs/formats/new-tables.md.
#include <cstdint>
#include <span>
#include <string>

#include "platform/table/table_writer.h"

namespace tarnix::table {

inline constexpr std::uint32_t kMemoBlockSize = 512;
inline constexpr char kEndOfFile = 0x1A;

// 32-byte table header, the field descriptors and the 0x0D terminator. Version 0x83 when the
// table has a memo field, else 0x03. `date.year` must be set (no "today" here).
std::string dbf_header(std::span<const FieldSpec> fields, std::uint32_t record_count,
                       UpdateDate date);
int dbf_header_length(std::size_t field_count);
int dbf_record_length(std::span<const FieldSpec> fields);  // deleted flag included

// Block 0 of the memo file: the number of the next free block, then zeros.
std::string dbt_header(std::uint32_t next_free_block);

// The memo text as stored from the start of its first block: text, 0x1A 0x1A, zero padding up
// to the block boundary. Throws std::invalid_argument when the text holds 0x1A.
void append_memo_text(std::string& out, std::string_view text);
std::uint32_t memo_blocks(std::size_t text_length);

// Today's date, for the header's date of last update.
UpdateDate today_date();

}  // namespace tarnix::table
