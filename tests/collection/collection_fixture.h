/*
 * Builds zip archives and loose files on disk for the tests and reads a finished edition's product
 * table back for checking. Archives come from the real zip program, run through the shell on a
 * staging folder, so a test first asks whether zip and unzip are installed. The table is turned
 * into plain maps of field name to text, in which a test looks up a product by its CATNAME.
 */
#pragma once
// Folders of archives for the tests of a new edition, and the product table read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/process.h"
#include "platform/table/dbf_table.h"
#include "platform/text.h"

namespace tarnix::collection::testing {

namespace fs = std::filesystem;

inline void write_file(const fs::path& path, const std::string& bytes) {
  // Missing parent folders are made first, because an output stream does not create them.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `archive` made with Info-ZIP zip from `members` (name, bytes); `options` such as "-0".
inline void make_zip(const fs::path& archive,
                     const std::vector<std::pair<std::string, std::string>>& members,
                     const std::string& options = "") {
  const fs::path staging = archive.parent_path() / (".staging-" + archive.filename().string());
  std::string names;
  // The names go to zip in the order given, which lets tests find members by their position in the
  // listing.
  for (const auto& [name, bytes] : members) {
    write_file(staging / name, bytes);
    names += " " + quoted(name);
  }
  fs::create_directories(archive.parent_path());
  // The archive's path is made absolute because the command changes into the staging folder first.
  // -X leaves out extra file attributes, and the fixed time zone keeps member dates independent of
  // the machine.
  const std::string command = "cd " + quoted(staging.string()) + " && TZ=UTC zip -q -X " + options +
                              " " + quoted(fs::absolute(archive).string()) + names;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove_all(staging);
}

inline bool zip_present() {
  return host::find_program("zip") && host::find_program("unzip");
}

using Row = std::map<std::string, std::string>;

// Every record of DIR/TARNIX.DBF, field name to value (text trimmed, memo text in full).
inline std::vector<Row> product_rows(const fs::path& dir) {
  const table::DbfTable dbf(
      {(dir / "TARNIX.DBF").string(), "TARNIX.DBF", (dir / "TARNIX.DBT").string(), "TARNIX.DBT"});
  std::vector<Row> rows;
  // Records are numbered from 1, so the last one is `record_count()` itself.
  for (std::uint32_t recno = 1; recno <= dbf.record_count(); ++recno) {
    Row row;
    for (const auto& field : dbf.fields()) {
      const std::string_view raw = dbf.raw(recno, field);
      row[field.name] = field.type == 'M' ? std::string(dbf.memo_text(raw)) : text::trim(raw);
    }
    rows.push_back(row);
  }
  return rows;
}

// The pointer leads into `rows`, so it holds while that vector lives unchanged. An unknown CATNAME
// gives null.
inline const Row* row_of(const std::vector<Row>& rows, const std::string& catname) {
  for (const Row& row : rows)
    if (row.at("CATNAME") == catname) return &row;
  return nullptr;
}

}  // namespace tarnix::collection::testing
