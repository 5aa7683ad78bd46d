/*
 * Collects records in stored form and writes them out as a table and its memo file, either at once
 * from memory or through open files. Each add_record overload and add_named end in State::encode,
 * which builds one record and its memo texts in scratch strings and then appends them to two
 * sinks. The first record, or open(), locks the field list and puts a provisional header at the
 * start of each sink in use. write() and close() patch in the final count, date and next free memo
 * block, since these are known only at the end.
 */
#include "platform/table/table_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/table/table_writer_fields.h"
#include "platform/table/table_writer_layout.h"
#include "platform/table/table_writer_sink.h"

namespace tarnix::table {

namespace {

constexpr std::size_t kMaxFields = 128;
constexpr int kMaxRecordLength = 4000;

// std::equal with both end iterators is false for names of different lengths, so a prefix doesn't
// match.
bool same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

void write_file(const std::string& path, const std::string& bytes, std::string_view tail) {
  ByteSink sink;
  sink.open(path);
  sink.append(bytes);
  sink.append(tail);
  sink.close();
}

}  // namespace

struct TableWriter::State {
  std::vector<FieldSpec> fields;
  UpdateDate date;
  ByteSink records;  // header, then the records
  ByteSink memo;     // block 0, then the memo texts
  std::string record_scratch;
  std::string memo_scratch;
  // Block 0 is the memo file's header, so texts start at block 1; this is the number the next
  // record's first memo text will get.
  std::uint32_t next_block = 1;
  std::uint32_t count = 0;
  bool locked = false;
  bool has_memo = false;

  void lock();
  void encode(std::span<const std::string_view> values, bool deleted);
  void encode_memo(std::string_view text);
  void finish_headers();
};

// Fixes the fields and writes the placeholder headers, once; later calls return at once. The
// header's size depends on the number of fields, so a field added afterwards would shift the
// records. With no fields it throws before locking, so fields can still be added.
void TableWriter::State::lock() {
  if (locked) return;
  if (fields.empty()) throw std::logic_error("table has no fields");
  locked = true;
  has_memo = std::any_of(fields.begin(), fields.end(),
                         [](const FieldSpec& field) { return field.type == 'M'; });
  records.append(dbf_header(fields, 0, {1980, 1, 1}));
  if (has_memo) memo.append(dbt_header(1));
}

void TableWriter::State::encode_memo(std::string_view text) {
  if (text.empty()) return append_memo_block(record_scratch, 0);
  const auto before = memo_scratch.size();
  append_memo_text(memo_scratch, text);
  // Texts of this record that are still in the scratch string take up whole blocks, so the
  // division is exact. With next_block 5 and two blocks already in scratch, this text starts at
  // block 7.
  append_memo_block(record_scratch,
                    next_block + static_cast<std::uint32_t>(before / kMemoBlockSize));
}

void TableWriter::State::encode(std::span<const std::string_view> values, bool deleted) {
  if (values.size() != fields.size())
    throw std::invalid_argument("record has " + std::to_string(values.size()) + " values for " +
                                std::to_string(fields.size()) + " fields");
  // Locking comes after the count check, so a record with the wrong number of values doesn't
  // freeze the fields.
  lock();
  // Clearing at the start also drops what a refused record left behind. The sinks and counters
  // change only after all values are accepted, so a value that throws adds no partial record.
  record_scratch.clear();
  memo_scratch.clear();
  record_scratch.push_back(deleted ? '*' : ' ');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == 'M')
      encode_memo(values[i]);
    else
      append_value(record_scratch, fields[i], values[i]);
  }
  records.append(record_scratch);
  memo.append(memo_scratch);
  next_block += static_cast<std::uint32_t>(memo_scratch.size() / kMemoBlockSize);
  ++count;
}

void TableWriter::State::finish_headers() {
  // Needed for a table without records, whose headers haven't been written yet.
  lock();
  const UpdateDate when = date.year == 0 ? today_date() : date;
  // The first 12 bytes hold the type, date, record count and the two lengths; the field
  // descriptors after them are already final. In the memo header only the first 4 bytes, the next
  // free block, change.
  records.patch(0, dbf_header(fields, count, when).substr(0, 12));
  if (has_memo) memo.patch(0, dbt_header(next_block).substr(0, 4));
}

TableWriter::TableWriter() : state_(std::make_unique<State>()) {}
TableWriter::~TableWriter() {
  try {
    close();
  } catch (...) {
    // A destructor cannot report; callers that care call close() themselves.
  }
}
TableWriter::TableWriter(TableWriter&&) noexcept = default;
TableWriter& TableWriter::operator=(TableWriter&&) noexcept = default;

void TableWriter::add_field(std::string_view name, char type, int length, int decimals) {
  if (state_->locked) throw std::logic_error("fields are fixed once records are added");
  // All checks use the normalized field and come before push_back, so a refused field leaves the
  // list unchanged.
  FieldSpec field = make_field(name, type, length, decimals);
  if (field_index(field.name) >= 0) throw std::invalid_argument("duplicate field " + field.name);
  if (state_->fields.size() == kMaxFields) throw std::invalid_argument("too many fields");
  // record_length() includes the deleted flag: with 3990 bytes in use a field of 10 still fits,
  // one of 11 doesn't.
  if (record_length() + field.length > kMaxRecordLength)
    throw std::invalid_argument("record longer than 4000 bytes");
  state_->fields.push_back(std::move(field));
}

void TableWriter::add_fields(std::span<const FieldSpec> fields) {
  // Fields are added one by one, so when one is refused, those before it stay.
  for (const FieldSpec& field : fields)
    add_field(field.name, field.type, field.length, field.decimals);
}

const std::vector<FieldSpec>& TableWriter::fields() const {
  return state_->fields;
}

int TableWriter::field_index(std::string_view name) const {
  const auto& fields = state_->fields;
  const auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldSpec& field) {
    return same_name(field.name, name);
  });
  return found == fields.end() ? -1 : static_cast<int>(found - fields.begin());
}

int TableWriter::record_length() const {
  return dbf_record_length(state_->fields);
}
int TableWriter::header_length() const {
  return dbf_header_length(state_->fields.size());
}

void TableWriter::set_update_date(UpdateDate date) {
  // The header stores the year as one byte counted from 1900, which reaches 2155. Year 0 passes as
  // the mark for today's date.
  if (date.year != 0 && (date.year < 1900 || date.year > 2155))
    throw std::invalid_argument("update year out of range");
  state_->date = date;
}

void TableWriter::add_record(std::initializer_list<std::string_view> values, bool deleted) {
  state_->encode(std::span(values.begin(), values.size()), deleted);
}

void TableWriter::add_record(std::span<const std::string_view> values, bool deleted) {
  state_->encode(values, deleted);
}

void TableWriter::add_record(const std::vector<std::string>& values, bool deleted) {
  // The views point into the caller's strings, which outlive this call; encode copies the bytes.
  const std::vector<std::string_view> views(values.begin(), values.end());
  state_->encode(views, deleted);
}

void TableWriter::add_named(
    std::initializer_list<std::pair<std::string_view, std::string_view>> values, bool deleted) {
  // Values start as empty views, which encode stores as blanks for each field type. A name given
  // twice keeps its last value.
  std::vector<std::string_view> row(state_->fields.size());
  for (const auto& [name, value] : values) {
    const int index = field_index(name);
    if (index < 0) throw std::invalid_argument("no field " + std::string(name));
    row[index] = value;
  }
  state_->encode(row, deleted);
}

void TableWriter::mark_deleted(std::size_t record, bool deleted) {
  if (record >= state_->count) throw std::out_of_range("no such record");
  // The flag is the first byte of a record. With two fields the header has 97 bytes; at a record
  // length of 31, record 2 starts at 97 + 2 * 31 = 159.
  const auto offset = static_cast<std::uint64_t>(header_length()) +
                      static_cast<std::uint64_t>(record) * record_length();
  state_->records.patch(offset, deleted ? "*" : " ");
}

std::size_t TableWriter::record_count() const {
  return state_->count;
}

void TableWriter::write(const std::string& base_path) {
  if (state_->records.is_open()) throw std::logic_error("write() on a streaming writer");
  state_->finish_headers();
  // The end marker is passed as the tail and not added to the buffered records, so they stay ready
  // for more records or another write().
  write_file(base_path + ".DBF", state_->records.bytes(), std::string_view(&kEndOfFile, 1));
  if (state_->has_memo) write_file(base_path + ".DBT", state_->memo.bytes(), {});
}

void TableWriter::open(const std::string& base_path) {
  if (state_->records.is_open()) throw std::logic_error("writer already open");
  // Locking comes first because it sets has_memo, which decides whether a .DBT is created.
  state_->lock();
  state_->records.open(base_path + ".DBF");
  if (state_->has_memo) state_->memo.open(base_path + ".DBT");
}

void TableWriter::close() {
  // Does nothing for a writer in memory mode, or for one that was moved from and has no state, so
  // the destructor can call it unconditionally.
  if (!state_ || !state_->records.is_open()) return;
  state_->finish_headers();
  state_->records.append(std::string_view(&kEndOfFile, 1));
  state_->records.close();
  state_->memo.close();
}

std::string TableWriter::number(double value, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || decimals > 15)
    throw std::invalid_argument("number cannot be stored");
  char text[64];
  // snprintf returns the length it needed, not what it stored, so 64 or more means the text was
  // cut: 1e70 needs 71 characters and is refused.
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  if (length < 0 || length >= static_cast<int>(sizeof text))
    throw std::invalid_argument("number too large");
  return std::string(text, static_cast<std::size_t>(length));
}

std::string TableWriter::date(int year, int month, int day) {
  // These ranges keep the text at exactly 8 characters; year 993 becomes "0993".
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
    throw std::invalid_argument("date out of range");
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

}  // namespace tarnix::table
