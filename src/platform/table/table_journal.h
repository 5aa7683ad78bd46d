#pragma once
// The write-ahead journal that makes a change to a table crash-safe.
//
// A change is a list of steps: byte writes into the table (.DBF) or its memo file (.DBT) at
// given offsets, and renames of finished side files over them (a pack writes the compacted
// table and memo file beside the old ones). The writer
//   1. writes the whole journal under a temporary name, syncs it and renames it to NAME.JNL
//      beside the table (so NAME.JNL is either absent or complete, and its checksum says so),
//   2. carries out the steps (pwrite, rename), syncs the files,
//   3. removes NAME.JNL.
// Every step can be carried out again with the same result, so the next open that finds a
// journal whose checksum holds finishes the change by carrying out all its steps again (redo),
// and one whose checksum fails (never renamed into place whole) is removed: the table was not
// touched before the journal was complete, so removing it undoes the change. Side files of a
// pack that no complete journal names are removed too.
// The file layout: docs/formats/journal.md.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/dbf_table.h"

namespace tarnix::table {

enum class JournalTarget : std::uint8_t { table = 0, memo = 1 };

struct JournalStep {
  enum class Kind : std::uint8_t { write = 0, replace = 1 } kind = Kind::write;
  JournalTarget target = JournalTarget::table;
  std::uint64_t offset = 0;  // write: where the bytes go
  std::string bytes;         // write: the bytes; replace: unused (the side file's name is fixed)
};

// Calls made at each point of a change where a crash may fall (the test of crashes stops the
// process there); null for none.
using ChangeCheckpoint = std::function<void(std::string_view point)>;

struct JournalPaths {
  std::string table, memo;                // host paths of the .DBF and .DBT
  std::string journal;                    // NAME.JNL
  std::string packed_table, packed_memo;  // the side files a pack renames into place
  std::string shown;                      // the table's name in messages
};
JournalPaths journal_paths(const TableFiles& files);

std::string encode_journal(const std::vector<JournalStep>& steps);
// False when the bytes are not a whole journal (cut short, damaged or foreign).
bool decode_journal(std::string_view bytes, std::vector<JournalStep>& steps);

// Writes the journal, carries out its steps and removes it, calling `checkpoint` between the
// stages. Raises "write error" (with errno) when a file can't be written; the journal then
// stays, so the next open finishes the change.
void commit_change(const JournalPaths& paths, const std::vector<JournalStep>& steps,
                   const ChangeCheckpoint& checkpoint = {});

// Carries out the steps of a journal (the redo); raises "write error" on a failure.
void apply_steps(const JournalPaths& paths, const std::vector<JournalStep>& steps,
                 const ChangeCheckpoint& checkpoint = {});

// What an open does before reading a table: finishes a change whose journal is whole, removes
// the remains of one whose journal is not. True when something was found. Raises "write error"
// when a whole journal can't be carried out (the table's folder is read-only, for example).
bool finish_interrupted_change(const TableFiles& files);
// True when a journal beside the table waits to be carried out.
bool change_interrupted(const TableFiles& files);

}  // namespace tarnix::table
