/*
 * Builds the product tables the table engine's tests read, and reads their results back as bytes
 * or record numbers. Rows passed to write_products become records numbered from 1 in the order
 * given. An engine using resolver_in looks for its files in the same directory, and walk then
 * lists the records that engine visits.
 */
#include "table_test_helpers.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tablewriter/table_writer.h"

namespace tarnix::table::testing {

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void write_products(const TempDir& dir, const std::vector<Row>& rows, const std::string& base) {
  tools::TableWriter w;
  w.add_field("NAME", 'C', 12);
  w.add_field("TYPE", 'C', 4);
  w.add_field("RELDATE", 'D');
  w.add_field("DISKNUM", 'N', 3);
  w.add_field("CATNAME", 'C', 8);
  w.add_field("DESCRIPTIO", 'M');
  w.add_field("OK", 'L');
  int recno = 0;
  for (const Row& r : rows) {
    ++recno;
    // Values go by position, so they must keep the order of the add_field calls above.
    w.add_record(std::vector<std::string>{r.name, r.type, r.reldate, std::to_string(r.disknum),
                                          r.catname, r.descriptio, recno % 2 ? "F" : "T"},
                 r.deleted);
  }
  w.write(dir / base);
}

FileResolver resolver_in(const TempDir& dir) {
  // host_path is appended by plain concatenation, so root has to end in a separator.
  const std::string root = dir / "";
  return [root](std::string_view name, std::string_view ext) {
    ResolvedFile f = resolve_as_given(name, ext);
    f.host_path = root + f.host_path;
    f.shown_path = "C:\\EDITION\\" + f.shown_path;
    return f;
  };
}

std::vector<std::uint32_t> walk(Engine& engine) {
  std::vector<std::uint32_t> seen;
  for (engine.go_top(); !engine.eof(); engine.skip(1)) seen.push_back(engine.recno());
  return seen;
}

}  // namespace tarnix::table::testing
