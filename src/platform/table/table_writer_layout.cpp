/*
 * Builds the binary parts of the two files: the table header with its field descriptors, the memo
 * header and the padded memo texts. Each header starts as a string of zeros in which numbers are
 * set at fixed offsets, so unset bytes stay zero. The length functions serve both the header
 * fields and the writer's own offsets, which keeps the two in agreement.
 */
#include "platform/table/table_writer_layout.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace tarnix::table {

namespace {

// Overwrites two bytes in place, low byte first, so the string must already reach at + 1.
void put_u16(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put_u32(std::string& out, std::size_t at, std::uint32_t value) {
  put_u16(out, at, value & 0xFFFF);
  put_u16(out, at + 2, value >> 16);
}

std::string field_descriptor(const FieldSpec& field) {
  std::string bytes(32, '\0');
  std::copy(field.name.begin(), field.name.end(), bytes.begin());
  bytes[11] = field.type;
  // The length gets a single byte, which is enough for the longest character field, 254.
  bytes[16] = static_cast<char>(field.length);
  bytes[17] = static_cast<char>(field.decimals);
  return bytes;
}

bool has_memo(std::span<const FieldSpec> fields) {
  return std::any_of(fields.begin(), fields.end(),
                     [](const FieldSpec& field) { return field.type == 'M'; });
}

}  // namespace

int dbf_header_length(std::size_t field_count) {
  // Two fields give 32 + 64 + 1 = 97; the last byte is the '\r' that ends the descriptors.
  return static_cast<int>(32 + 32 * field_count + 1);
}

int dbf_record_length(std::span<const FieldSpec> fields) {
  // Starts at 1 for the deleted flag ahead of the first field.
  int length = 1;
  for (const FieldSpec& field : fields) length += field.length;
  return length;
}

std::string dbf_header(std::span<const FieldSpec> fields, std::uint32_t record_count,
                       UpdateDate date) {
  std::string header(32, '\0');
  // The high bit of the type byte tells readers that a memo file belongs to the table.
  header[0] = static_cast<char>(has_memo(fields) ? 0x83 : 0x03);
  header[1] = static_cast<char>(date.year - 1900);
  header[2] = static_cast<char>(date.month);
  header[3] = static_cast<char>(date.day);
  put_u32(header, 4, record_count);
  put_u16(header, 8, static_cast<std::uint32_t>(dbf_header_length(fields.size())));
  put_u16(header, 10, static_cast<std::uint32_t>(dbf_record_length(fields)));
  for (const FieldSpec& field : fields) header += field_descriptor(field);
  header.push_back('\r');
  return header;
}

std::string dbt_header(std::uint32_t next_free_block) {
  std::string block(kMemoBlockSize, '\0');
  put_u32(block, 0, next_free_block);
  block[16] = 0x03;  // dBASE III memo version byte
  return block;
}

std::uint32_t memo_blocks(std::size_t text_length) {
  // Adds the two end bytes, then rounds up: a text of kMemoBlockSize - 2 bytes fills one block,
  // one byte more takes two.
  return static_cast<std::uint32_t>((text_length + 2 + kMemoBlockSize - 1) / kMemoBlockSize);
}

void append_memo_text(std::string& out, std::string_view text) {
  // A reader ends the text at this byte, so a text containing it would come back cut short.
  if (text.find(kEndOfFile) != std::string_view::npos)
    throw std::invalid_argument("memo text holds the end-of-text byte 0x1A");
  out.append(text);
  out.append(2, kEndOfFile);
  // Zeros fill the last block, so `out` grows by whole blocks, which the block numbers in
  // State::encode_memo depend on.
  out.append(memo_blocks(text.size()) * kMemoBlockSize - text.size() - 2, '\0');
}

UpdateDate today_date() {
  // system_clock counts in UTC, so near midnight this can differ from the local date.
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day ymd{days};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace tarnix::table
