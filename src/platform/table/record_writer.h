#pragma once
// Changes to the records of a dBASE III table, each crash-safe through the table's journal
// (table_journal.h): a record's fields replaced in place, a record appended, the deletion mark
// set or cleared, and the records marked deleted packed away. Memo texts go into blocks
// appended to the memo file, as dBASE does (the old blocks stay until a pack, which compacts
// the memo file too). The header's record count and date of last update follow each change.
// The file layouts: docs/formats/dbf.md and docs/formats/journal.md.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/table/dbf_table.h"
#include "platform/table/table_journal.h"

namespace tarnix::table {

// One field's new content: for character, numeric, date and logical fields the stored bytes,
// exactly the field's width (store_value makes them); for a memo field the memo's text.
struct FieldChange {
  std::string field;  // upper case
  std::string stored;
};

class RecordWriter {
 public:
  // Finishes or undoes a change interrupted before, then checks that the table can be written.
  // Raises "open error" (EROFS, EACCES, ...) when it can't: no change is made then.
  explicit RecordWriter(TableFiles files, ChangeCheckpoint checkpoint = {});

  // Each raises "open error" when the table can't be read or written; a record number out of
  // range, an unknown field or a value of the wrong width raises a "database" error. Nothing
  // changes on any error.
  void replace(std::uint32_t recno, const std::vector<FieldChange>& changes);
  std::uint32_t append(const std::vector<FieldChange>& changes);  // the new record's number
  void set_deleted(std::uint32_t recno, bool deleted);
  std::uint32_t pack();  // how many records it removed

 private:
  struct Memo;
  DbfTable open_table() const;
  void put_fields(const DbfTable& table, std::string& record,
                  const std::vector<FieldChange>& changes, std::vector<JournalStep>& steps,
                  std::uint32_t& next_block) const;
  std::uint32_t next_memo_block() const;
  std::uint64_t record_offset(const DbfTable& table, std::uint32_t recno) const;
  JournalStep header_update(std::uint32_t record_count) const;

  TableFiles files_;
  JournalPaths paths_;
  ChangeCheckpoint checkpoint_;
};

}  // namespace tarnix::table
