/*
 * Decodes a dBASE table and its memo texts from bytes, either mapped files or buffers that the
 * caller passes in. Both constructors run parse, which checks the header, the field descriptors
 * and the room for all records before any value is read; a mismatch ends in an open error. Values
 * are decoded on demand: value() takes a field's raw bytes and picks the conversion by type, and a
 * memo field's bytes lead on to a block in the memo bytes. Memo contents are therefore checked at
 * reading, not at opening.
 */
#include "platform/table/dbf_table.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "platform/text.h"

namespace tarnix::table {

namespace {

constexpr std::size_t memo_block = 512;
constexpr std::size_t longest_memo = 65535;

[[noreturn]] void damaged(const std::string& shown) {
  throw RuntimeError(ErrorKind::Open, "open error", "USE", shown, EINVAL);
}

// Low byte first: 0x41 0x01 gives 0x0141, 321. The casts keep bytes from 0x80 up from being
// sign-extended. The caller ensures that both bytes exist.
std::uint32_t le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

std::uint32_t le32(std::string_view b, std::size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

bool supported_type(char type) {
  // strchr also finds the string's closing zero, so a zero type needs its own test.
  return std::strchr("CNDLMF", type) != nullptr && type != 0;
}

// Field widths the types demand (0: any width from 1 to 255).
unsigned fixed_width(char type) {
  switch (type) {
    case 'D':
      return 8;
    case 'L':
      return 1;
    case 'M':
      return 10;
    default:
      return 0;
  }
}

}  // namespace

std::string_view trim_right(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::string_view trim_left(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

double parse_number(std::string_view raw) {
  // from_chars skips no blanks and takes no plus sign, so both go first: "  +12.50" gives 12.5.
  // Blank or unreadable text leaves 0.
  raw = trim_left(trim_right(raw));
  if (!raw.empty() && raw.front() == '+') raw.remove_prefix(1);
  // A numeric field holds digits, a sign and a point; of anything else (an exponent, "nan",
  // "inf") only the leading digits count, so every value read is finite and fits its field.
  double value = 0;
  std::from_chars(raw.data(), raw.data() + raw.size(), value, std::chars_format::fixed);
  return std::isfinite(value) ? value : 0;
}

bool parse_logical(std::string_view raw) {
  return !raw.empty() && std::strchr("TtYy", raw[0]) != nullptr && raw[0] != 0;
}

DbfTable::DbfTable(const TableFiles& files)
    : file_(files.host_path, files.shown_path, "USE"), memo_shown_(files.memo_shown_path) {
  bytes_ = file_.bytes();
  parse(files.shown_path);
  // Only parse tells whether a memo field exists, so the memo file is opened after it, and a table
  // without one needs no memo file.
  if (has_memo_) {
    memo_file_ = MappedFile(files.memo_host_path, files.memo_shown_path, "USE");
    memo_ = memo_file_.bytes();
  }
}

DbfTable::DbfTable(std::string_view bytes, std::string_view memo, std::string shown_path)
    : bytes_(bytes), memo_(memo), memo_shown_(shown_path + " memo") {
  parse(shown_path);
}

void DbfTable::parse(const std::string& shown) {
  // 32 bytes of fixed header and at least one more for the 0x0D that ends the descriptors.
  if (bytes_.size() < 33) damaged(shown);
  version_ = static_cast<std::uint8_t>(bytes_[0]);
  record_count_ = le32(bytes_, 4);
  header_length_ = le16(bytes_, 8);
  record_length_ = le16(bytes_, 10);
  if (header_length_ < 33 || header_length_ > bytes_.size() || record_length_ < 1) damaged(shown);
  // Widened before multiplying: 100,000 records of 50,000 bytes make 5,000,000,000, too much for
  // 32 bits. Bytes beyond the last record are tolerated.
  const auto data_size = std::uint64_t{record_count_} * record_length_;
  if (header_length_ + data_size > bytes_.size()) damaged(shown);
  parse_fields(shown);
  // Versions other than plain dBASE III tables open when every field is one we can read;
  // their memo files have other layouts, so a memo field refuses them.
  const bool native = version_ == 0x03 || version_ == 0x83;
  if (!native && has_memo_) damaged(shown);
}

void DbfTable::parse_fields(const std::string& shown) {
  // Byte 0 of each record is the deletion mark, so fields start at 1.
  std::uint32_t offset = 1;
  std::size_t at = 32;
  for (; at < header_length_ && bytes_[at] != '\x0D'; at += 32) {
    if (at + 32 > header_length_) damaged(shown);
    const auto d = bytes_.substr(at, 32);
    Field f;
    f.stored_name = std::string(d.substr(0, std::min<std::size_t>(d.find('\0'), 11)));
    f.name = f.stored_name;
    f.name = text::upper(f.name);
    f.type = d[11] == 'F' ? 'N' : d[11];
    f.width = static_cast<unsigned char>(d[16]);
    f.decimals = static_cast<unsigned char>(d[17]);
    f.offset = offset;
    const unsigned need = fixed_width(f.type);
    if (f.name.empty() || !supported_type(f.type) || f.width == 0 || (need && f.width != need))
      damaged(shown);
    offset += f.width;
    has_memo_ = has_memo_ || f.type == 'M';
    fields_.push_back(std::move(f));
  }
  // Refuses a missing 0x0D, no fields, or fields wider than the record: widths 10 and 8 leave
  // offset at 19, so the record needs at least 19 bytes.
  if (at >= header_length_ || fields_.empty() || offset > record_length_) damaged(shown);
}

int DbfTable::field_index(std::string_view upper_name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == upper_name) return static_cast<int>(i);
  return -1;
}

void DbfTable::memo_damaged() const {
  throw RuntimeError(ErrorKind::Open, "open error", "USE", memo_shown_, EINVAL);
}

// The pointer is a decimal block number, blank or 0 for no memo: "         3" starts at byte 1536.
std::string_view DbfTable::memo_text(std::string_view pointer) const {
  std::uint64_t block = 0;
  for (char c : pointer) {
    if (c >= '0' && c <= '9')
      block = block * 10 + static_cast<unsigned>(c - '0');
    else if (c != ' ' && c != '\0')
      memo_damaged();
  }
  if (block == 0) return {};
  if (block * memo_block >= memo_.size()) memo_damaged();  // ten digits cannot overflow
  // A memo holds at most longest_memo bytes; looking no further bounds the work of a read
  // whatever the file holds.
  const std::string_view rest = memo_.substr(block * memo_block, longest_memo + 2);
  for (std::size_t at = rest.find('\x1A'); at != std::string_view::npos;
       at = rest.find('\x1A', at + 1)) {
    // Two 0x1A in a row end a memo; a single one belongs to the text.
    if (at + 1 < rest.size() && rest[at + 1] == '\x1A') return rest.substr(0, at);
  }
  if (rest.size() < longest_memo + 2) memo_damaged();  // the file ends before a terminator
  return rest.substr(0, longest_memo);
}

Value DbfTable::value(std::uint32_t recno, const Field& f) const {
  const std::string_view raw = this->raw(recno, f);
  switch (f.type) {
    case 'N':
      return Value::number(parse_number(raw));
    case 'D':
      return Value::date(parse_yyyymmdd(raw));
    case 'L':
      return Value::logical(parse_logical(raw));
    case 'M':
      return Value::text(std::string(memo_text(raw)));
    default:
      return Value::text(std::string(raw));
  }
}

Value DbfTable::blank_value(const Field& f) {
  switch (f.type) {
    case 'N':
      return Value::number(0);
    case 'D':
      return Value::date({});
    case 'L':
      return Value::logical(false);
    case 'M':
      return Value::text("");
    default:
      // Blanks to the full width, as value() returns character fields untrimmed.
      return Value::text(std::string(f.width, ' '));
  }
}

}  // namespace tarnix::table
