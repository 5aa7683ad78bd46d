/*
 * Turns each change to a table into a list of journal steps and hands the list to commit_change().
 * Replacing, appending and marking open the table afresh, check their input, build the new bytes
 * in memory and end the list with the header update. Packing instead writes compacted copies
 * through SideFile, then commits steps that put them in place of the originals. Input is refused
 * before the commit, so a bad field or record number leaves the files as they were.
 */
#include "platform/table/record_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

#include "platform/runtime_error.h"

namespace tarnix::table {

namespace {

constexpr std::size_t memo_block = 512;
constexpr char end_of_file = 0x1A;

[[noreturn]] void refuse(const std::string& what) {
  throw RuntimeError(ErrorKind::Database, what, "REPLACE");
}

[[noreturn]] void cannot_write(const std::string& shown, int error_number) {
  throw RuntimeError(ErrorKind::Open, "open error", "REPLACE", shown, error_number);
}

// Low byte first, whatever the machine's own order: 258 gives the bytes 2, 1, 0, 0.
std::string le32(std::uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  return out;
}

// The memo text as dBASE stores it from the start of its first block.
std::string memo_blocks_of(std::string_view text) {
  std::string out(text);
  out.append(2, end_of_file);
  // The outer modulo avoids adding an empty block: 510 bytes of text plus two marks fill 512 and
  // get no padding, while 511 make 513 and are padded to 1024.
  out.append((memo_block - out.size() % memo_block) % memo_block, '\0');
  return out;
}

// Right-aligned in ten characters, with all blanks for "no memo": block 37 becomes eight spaces
// and "37". A 32-bit number has at most ten digits, so the subtraction can't wrap.
std::string memo_pointer(std::uint32_t block) {
  if (block == 0) return std::string(10, ' ');
  const std::string digits = std::to_string(block);
  return std::string(10 - digits.size(), ' ') + digits;
}

void check_writable(const std::string& path, const std::string& shown) {
  if (::access(path.c_str(), W_OK) != 0) cannot_write(shown, errno);
}

// A file written through a buffer, removed again unless finished.
class SideFile {
 public:
  SideFile(std::string path, std::string shown) : path_(std::move(path)), shown_(std::move(shown)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) cannot_write(shown_, errno);
  }
  // Any exception before finish() succeeds ends here, so no half-written file is left under this
  // name.
  ~SideFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!finished_) ::unlink(path_.c_str());
  }
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;

  void write(std::string_view bytes) {
    buffer_ += bytes;
    written_ += bytes.size();
    if (buffer_.size() >= (1u << 20)) drain();
  }
  void patch_start(std::string_view bytes) {  // the first bytes, once everything is written
    // A start still in the buffer would otherwise be written later, over the patch.
    drain();
    if (::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
      cannot_write(shown_, errno != 0 ? errno : ENOSPC);
  }
  std::uint64_t size() const { return written_; }
  void finish() {
    drain();
    // The contents must be on disk before a journal step may put this file in place of the
    // original. On failure finished_ stays false and the destructor removes the file.
    if (::fsync(fd_) != 0) cannot_write(shown_, errno);
    ::close(fd_);
    fd_ = -1;
    finished_ = true;
  }

 private:
  void drain() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A write may take only part of the buffer, so the loop goes on from `done`. A result of 0
      // sets no errno and is reported as a full disk.
      if (n <= 0) cannot_write(shown_, n < 0 ? errno : ENOSPC);
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }
  std::string path_, shown_, buffer_;
  std::uint64_t written_ = 0;
  int fd_ = -1;
  bool finished_ = false;
};

std::string today_bytes() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::localtime_r(&now, &parts);
  std::string out(3, '\0');
  // tm_year counts from 1900, so the year 2000 is stored as 100; tm_mon counts from 0, hence the 1
  // added below.
  out[0] = static_cast<char>(std::min(parts.tm_year, 255));
  out[1] = static_cast<char>(parts.tm_mon + 1);
  out[2] = static_cast<char>(parts.tm_mday);
  return out;
}

}  // namespace

RecordWriter::RecordWriter(TableFiles files, ChangeCheckpoint checkpoint)
    : files_(std::move(files)), paths_(journal_paths(files_)), checkpoint_(std::move(checkpoint)) {
  // Without a slash, npos + 1 wraps to 0 and the folder comes out empty, so "." is checked
  // instead.
  const std::string folder = paths_.table.substr(0, paths_.table.rfind('/') + 1);
  check_writable(folder.empty() ? "." : folder, paths_.shown);
  check_writable(paths_.table, paths_.shown);
  // Settled before the table is first opened, so that what is read from it is not a half-made
  // change. The memo check has to wait, since only the opened table tells whether there is a memo
  // file.
  finish_interrupted_change(files_);
  if (open_table().has_memo()) check_writable(paths_.memo, paths_.shown);
}

// Called anew for each change, so that counts and offsets come from the file as it is now. Missing
// memo names are filled in from the journal's paths, so reading and writing use the same memo
// file.
DbfTable RecordWriter::open_table() const {
  TableFiles files = files_;
  if (files.memo_host_path.empty()) files.memo_host_path = paths_.memo;
  if (files.memo_shown_path.empty()) files.memo_shown_path = paths_.memo;
  return DbfTable(files);
}

// Records count from 1: with a 97-byte header and 20-byte records, record 3 starts at 97 + 2 * 20
// = 137. A recno of 0 would wrap, so callers rule it out first.
std::uint64_t RecordWriter::record_offset(const DbfTable& table, std::uint32_t recno) const {
  return table.header_length() + std::uint64_t{recno - 1} * table.record_length();
}

JournalStep RecordWriter::header_update(std::uint32_t record_count) const {
  // Bytes 1 to 7 of the header: the date of last update, then the record count.
  return {JournalStep::Kind::write, JournalTarget::table, 1, today_bytes() + le32(record_count)};
}

std::uint32_t RecordWriter::next_memo_block() const {
  const int fd = ::open(paths_.memo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannot_write(paths_.shown, errno);
  unsigned char bytes[4] = {};
  const ssize_t n = ::pread(fd, bytes, 4, 0);
  ::close(fd);
  if (n != 4) cannot_write(paths_.shown, EINVAL);
  const std::uint32_t next =
      bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
  // Block 0 is the memo file's header, and 0 also means "no memo" in memo_pointer() and "not read
  // yet" in put_fields(), so it must not be handed out.
  return next == 0 ? 1 : next;
}

// Edits `record` and queues memo steps in memory only, so refusing a later field discards the
// earlier ones too. If next_block is still 0 on return, no memo text was added; otherwise it is
// the first block after the new texts.
void RecordWriter::put_fields(const DbfTable& table, std::string& record,
                              const std::vector<FieldChange>& changes,
                              std::vector<JournalStep>& steps, std::uint32_t& next_block) const {
  for (const auto& change : changes) {
    const int index = table.field_index(change.field);
    if (index < 0) refuse("variable not found");
    const Field& field = table.fields()[static_cast<std::size_t>(index)];
    if (field.type != 'M') {
      // Another width would lengthen or shorten the record and shift the fields behind this one.
      if (change.stored.size() != field.width) refuse("data type mismatch");
      record.replace(field.offset, field.width, change.stored);
      continue;
    }
    // This byte ends a memo text in the file, so one inside the text could not be told from the
    // end.
    if (change.stored.find(end_of_file) != std::string::npos) refuse("data type mismatch");
    if (change.stored.empty()) {
      record.replace(field.offset, field.width, memo_pointer(0));
      continue;
    }
    // Read from the file once per change: the queued steps aren't written yet, so a second read
    // would give the same block again.
    if (next_block == 0) next_block = next_memo_block();
    std::string blocks = memo_blocks_of(change.stored);
    steps.push_back({JournalStep::Kind::write, JournalTarget::memo,
                     std::uint64_t{next_block} * memo_block, std::move(blocks)});
    record.replace(field.offset, field.width, memo_pointer(next_block));
    // `blocks` has been moved from, so the size comes from the step. From block 9, a 600-byte text
    // takes two blocks at byte 4608 and leaves 11 as the next.
    next_block += static_cast<std::uint32_t>(steps.back().bytes.size() / memo_block);
  }
}

void RecordWriter::replace(std::uint32_t recno, const std::vector<FieldChange>& changes) {
  const DbfTable table = open_table();
  if (recno < 1 || recno > table.record_count()) refuse("record is out of range");
  // A copy of the whole record, so fields not named in `changes` and the deletion mark keep their
  // bytes.
  std::string record(table.record(recno));
  std::vector<JournalStep> steps;
  std::uint32_t next_block = 0;
  put_fields(table, record, changes, steps, next_block);
  // Queued after the texts and before the record, so the pointer comes later in the list than the
  // blocks it leads to.
  if (next_block != 0)
    steps.push_back({JournalStep::Kind::write, JournalTarget::memo, 0, le32(next_block)});
  steps.push_back(
      {JournalStep::Kind::write, JournalTarget::table, record_offset(table, recno), record});
  // The count stays the same; this step is here for the date.
  steps.push_back(header_update(table.record_count()));
  commit_change(paths_, steps, checkpoint_);
}

std::uint32_t RecordWriter::append(const std::vector<FieldChange>& changes) {
  const DbfTable table = open_table();
  const std::uint32_t recno = table.record_count() + 1;
  // Spaces leave the fields blank and the first byte, the deletion mark, unset.
  std::string record(table.record_length(), ' ');
  for (const auto& field : table.fields())
    if (field.type == 'M') record.replace(field.offset, field.width, memo_pointer(0));
  std::vector<JournalStep> steps;
  std::uint32_t next_block = 0;
  put_fields(table, record, changes, steps, next_block);
  if (next_block != 0)
    steps.push_back({JournalStep::Kind::write, JournalTarget::memo, 0, le32(next_block)});
  // The record and the end-of-file mark first, the count last: a reader that looks before the
  // count is written sees the table as it was.
  steps.push_back({JournalStep::Kind::write, JournalTarget::table, record_offset(table, recno),
                   record + end_of_file});
  steps.push_back(header_update(recno));
  commit_change(paths_, steps, checkpoint_);
  return recno;
}

// The mark is the record's first byte, so one byte at its offset is enough. The record keeps its
// number and contents until pack() runs.
void RecordWriter::set_deleted(std::uint32_t recno, bool deleted) {
  const DbfTable table = open_table();
  if (recno < 1 || recno > table.record_count()) refuse("record is out of range");
  const std::vector<JournalStep> steps = {
      {JournalStep::Kind::write, JournalTarget::table, record_offset(table, recno),
       std::string(1, deleted ? '*' : ' ')},
      header_update(table.record_count())};
  commit_change(paths_, steps, checkpoint_);
}

std::uint32_t RecordWriter::pack() {
  const DbfTable table = open_table();
  std::vector<const Field*> memo_fields;
  for (const auto& field : table.fields())
    if (field.type == 'M') memo_fields.push_back(&field);
  std::uint32_t marked = 0;
  for (std::uint32_t recno = 1; recno <= table.record_count(); ++recno)
    marked += table.deleted(recno);
  // Past this point at least one record exists, which taking the header from in front of record 1
  // relies on.
  if (marked == 0) return 0;
  std::uint32_t kept = 0;
  {
    SideFile dbf(paths_.packed_table, paths_.shown);
    std::optional<SideFile> dbt;
    if (table.has_memo()) {
      dbt.emplace(paths_.packed_memo, paths_.shown);
      dbt->write(std::string(memo_block, '\0'));  // block 0, its next free block set at the end
    }
    std::uint32_t next_block = 1;
    std::string header(table.record(1).data() - table.header_length(), table.header_length());
    dbf.write(header);
    for (std::uint32_t recno = 1; recno <= table.record_count(); ++recno) {
      if (table.deleted(recno)) continue;
      std::string record(table.record(recno));
      for (const Field* field : memo_fields) {
        // Old pointers are meaningless in the compacted memo file, so each text is copied and its
        // record gets the new block number, counted from 1.
        const std::string_view text = table.memo_text(table.raw(recno, *field));
        if (text.empty()) {
          record.replace(field->offset, field->width, memo_pointer(0));
          continue;
        }
        const std::string blocks = memo_blocks_of(text);
        dbt->write(blocks);
        record.replace(field->offset, field->width, memo_pointer(next_block));
        next_block += static_cast<std::uint32_t>(blocks.size() / memo_block);
      }
      dbf.write(record);
      ++kept;
    }
    dbf.write(std::string(1, end_of_file));
    // Only now is the number of kept records known. Three date bytes and four count bytes replace
    // seven, so the header keeps its length.
    header.replace(1, 7, today_bytes() + le32(kept));
    dbf.patch_start(header);
    if (dbt) {
      std::string block0(memo_block, '\0');
      block0.replace(0, 4, le32(next_block));
      block0[16] = 0x03;
      dbt->patch_start(block0);
      dbt->finish();
    }
    dbf.finish();
    if (checkpoint_) checkpoint_("packed files written");
    // Both replacements belong to one commit: packed records point into the packed memo file, and
    // with the old one they would lead to the wrong texts.
    std::vector<JournalStep> steps;
    if (table.has_memo()) steps.push_back({JournalStep::Kind::replace, JournalTarget::memo, 0, {}});
    steps.push_back({JournalStep::Kind::replace, JournalTarget::table, 0, {}});
    commit_change(paths_, steps, checkpoint_);
  }
  // `table` was opened before the commit, so this is the old count: 10 records with 3 marked keep
  // 7 and return 3.
  return table.record_count() - kept;
}

}  // namespace tarnix::table
