/*
 * Writes the small files of an edition and puts disk numbers into a product table that already
 * exists. The functions share no state, but set_disk_numbers works out byte positions from
 * product_fields, so the table must have been written with that same layout.
 */
#include "collection/edition_files.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "collection/edition_schema.h"
#include "host/process.h"
#include "platform/table/memory_variables.h"
#include "platform/table/table_writer.h"

namespace tarnix::collection {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush brings out write errors that buffering would hide until the file is closed.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void write_settings(const fs::path& dir, char drive) {
  const std::string location = std::string(1, drive) + ":";
  table::MemoryVariables defaults;
  defaults.set("DEFLIBLOC", table::Value::text(location));
  defaults.save((dir / "DEFAULTS.MEM").string(), "*");
  table::MemoryVariables source;
  source.set("ZIPSOURCE", table::Value::text(location));
  source.save((dir / "ZIPSOURC.MEM").string(), "*");
}

bool link_unzip(const fs::path& dir, const host::ProcessEnvironment& env) {
  const auto unzip = host::find_program("unzip", env);
  if (!unzip) return false;
  // Throws when the name is already taken, so `dir` must not hold an UNZIP.EXE yet.
  fs::create_symlink(*unzip, dir / "UNZIP.EXE");
  return true;
}

void write_type_table(const fs::path& dir,
                      const std::vector<std::pair<std::string, std::string>>& rows) {
  table::TableWriter writer;
  writer.add_fields(type_fields());
  for (const auto& [code, definition] : rows) writer.add_record({code, definition});
  writer.write((dir / "DBTYPES").string());
}

void set_disk_numbers(const fs::path& table,
                      const std::vector<std::pair<std::uint32_t, int>>& disks) {
  // This writer never writes a file; it only supplies the header and record lengths.
  table::TableWriter layout;
  layout.add_fields(product_fields());
  // Starts at 1 for the deletion mark that opens each record. The fields before DISKNUM add up to
  // 245 bytes, so the offset becomes 246.
  std::size_t offset = 1;
  for (const auto& field : product_fields()) {
    if (field.name == "DISKNUM") break;
    offset += static_cast<std::size_t>(field.length);
  }
  // Opening for both reading and writing keeps the table's contents. A missing table is not
  // created, and the check at the end throws.
  std::fstream file(table, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [record, disk] : disks) {
    char number[8];
    // Right-aligned to the field's width, so disk 7 becomes two blanks and "7". Exactly three
    // bytes are written, without the closing null, so numbers must not pass 999.
    std::snprintf(number, sizeof number, "%3d", disk);
    file.seekp(static_cast<std::streamoff>(
        static_cast<std::size_t>(layout.header_length()) +
        record * static_cast<std::size_t>(layout.record_length()) + offset));
    file.write(number, 3);
  }
  if (!file.flush()) throw std::runtime_error("cannot write " + table.string());
}

}  // namespace tarnix::collection
